#include "scenes/LoadingScene.h"

#include "game/frontend/Loading_Script.h"
#include "game/frontend/Rotate_Image.h"
#include "scenes/AdObjects.h"
#include "scenes/AnalyticsSender.h"
#include "scenes/SaveNoticeObject.h"
#include "scenes/SoundPlayer.h"
#include "scenes/UiKit.h"

namespace scenes {

void BuildLoading(engine::Scene& scene) {
    AddSoundPlayer(scene);
    AddAnalyticsSender(scene);
    AddAdObjects(scene);
    AddSaveNotice(scene);
    scene.CreateObject("Loading_Script").AddComponent<game::Loading_Script>();

    engine::GameObject& canvas = ui::Layer(scene, nullptr, "Loading_Canvas", {0.16f, 0.42f, 0.78f, 1.0f}, true);
    ui::Picture(scene, &canvas, "Backdrop", "sky/sky_1.png", {}).stretch = true;
    // The native overlay ad comes up at the top-left as this screen starts: the title stands beside it.
    const float x = kBesideNativeAd;
    ui::Picture(scene, &canvas, "Logo", "ui/logo.png", {{0.5f, 0.38f}, {x, 0.0f}, {880.0f, 275.0f}});
    ui::Label(scene, &canvas, "Subtitle", "Cut them all. Keep your string.",
              {{0.5f, 0.38f}, {x, 180.0f}, {900.0f, 70.0f}}, 48.0f);
    ui::Label(scene, &canvas, "Loading_Text", "LOADING...", {{0.5f, 0.85f}, {x, 0.0f}, {600.0f, 80.0f}}, 56.0f);
    // A turning arrow beside the text, so the wait looks alive; the tick count itself is not shown.
    ui::Picture(scene, &canvas, "Loading_Spinner", "ui/icon_restart.png",
                {{0.5f, 0.85f}, {x - 230.0f, 0.0f}, {84.0f, 84.0f}})
        .gameObject()
        .AddComponent<game::Rotate_Image>();
}

}  // namespace scenes
