/*
 * Builds a full-screen group that carries the notice component, hangs a dark strip with an empty
 * text under it, and gives the component pointers to both.
 */
#include "scenes/SaveNoticeObject.h"

#include "game/frontend/SaveNotice.h"
#include "scenes/UiKit.h"

namespace scenes {

void AddSaveNotice(engine::Scene& scene) {
    engine::GameObject& root = ui::Group(scene, nullptr, "SAVE_NOTICE");
    // The notice first, so that a copy is gone before its call-out wakes.
    auto* notice = root.AddComponent<game::SaveNotice>();
    engine::Image& strip =
        ui::Picture(scene, &root, "Save_Notice_Callout", "", ui::Hang({0.5f, 0.0f}, {0.0f, 30.0f}, {1300.0f, 100.0f}),
                    {0.1f, 0.05f, 0.05f, 0.85f});
    notice->Callout = &strip.gameObject();
    notice->Callout_Text = &ui::Label(scene, &strip.gameObject(), "Save_Notice_Text", "",
                                      ui::Hang({0.5f, 0.5f}, {0.0f, 0.0f}, {1240.0f, 90.0f}), 46.0f);
    // Hiding the strip hides its text too, since the text is its child; the root stays active.
    strip.gameObject().SetActive(false);
}

}  // namespace scenes
