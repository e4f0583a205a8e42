#include "scenes/LoadingScene.h"

#include "game/frontend/Loading_Script.h"
#include "scenes/SoundPlayer.h"
#include "scenes/UiKit.h"

namespace scenes {

void BuildLoading(engine::Scene& scene) {
    AddSoundPlayer(scene);
    scene.CreateObject("Loading_Script").AddComponent<game::Loading_Script>();

    engine::GameObject& canvas = ui::Layer(scene, "Loading_Canvas", {0.16f, 0.42f, 0.78f, 1.0f}, true);
    ui::Picture(scene, &canvas, "Backdrop", "sky/sky_1.png", {{0.5f, 0.5f}, {0.0f, 0.0f}, {1920.0f, 1080.0f}});
    ui::Picture(scene, &canvas, "Title_Panel", "ui/panel.png", {{0.5f, 0.4f}, {0.0f, 0.0f}, {900.0f, 320.0f}});
    ui::Label(scene, &canvas, "Title", "KITE DUEL", {{0.5f, 0.4f}, {0.0f, -40.0f}, {860.0f, 140.0f}}, 120.0f,
              ui::kGold);
    ui::Label(scene, &canvas, "Subtitle", "Cut them all. Keep your string.",
              {{0.5f, 0.4f}, {0.0f, 70.0f}, {860.0f, 60.0f}}, 40.0f);
    ui::Label(scene, &canvas, "Loading_Text", "LOADING...", {{0.5f, 0.85f}, {0.0f, 0.0f}, {600.0f, 80.0f}}, 56.0f);
}

}  // namespace scenes
