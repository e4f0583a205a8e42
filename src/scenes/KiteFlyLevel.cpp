#include "scenes/KiteFlyLevel.h"

#include <cmath>
#include <functional>
#include <glm/trigonometric.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "game/frontend/KeyShortcuts.h"
#include "game/frontend/ShareApp_Rate_MoreGame.h"
#include "game/frontend/Sound_Manager.h"
#include "game/level/PlayArea.h"
#include "game/level/SceneryTint.h"
#include "game/level/TargetCount.h"
#include "scenes/AdObjects.h"
#include "scenes/AnalyticsSender.h"
#include "scenes/SaveNoticeObject.h"
#include "scenes/SoundPlayer.h"
#include "scenes/UiKit.h"

namespace scenes {

namespace {

using ui::Place;

// Cut kites asked for by level 1, 2, …; from the last entry on, every level asks for that many.
const std::vector<float> kLevelTargets{1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 8, 8, 9, 10};
constexpr int kSkies = 4;
constexpr int kTracks = 3;
constexpr int kEnvironments = 3;
constexpr float kTrackVolume = 0.4f;

constexpr glm::vec4 kTitleRed{1.0f, 0.42f, 0.36f, 1.0f};

// ---- Scenery: the player's rooftop, its parapet all round, and a skyline all round far off. The
// camera turns up to 60 degrees to a side and a 21:9 view is some 107 degrees wide, so the scenery
// has no edge in any direction the camera can look. Heights in world units.
constexpr float kRoofY = -2.5f;  // two units below the camera's eye
// Small tiles: each is drawn flat on screen, and big ones would bend the floor pattern near the eye.
constexpr float kRoofTile = 4.0f;  // one ground texture per tile
constexpr int kRoofColumns = 12, kRoofRows = 12;
constexpr float kRoofNearZ = -21.0f;  // behind the camera too: a turned camera sees behind it
constexpr float kParapetHeight = 1.2f;
// The skyline: panels round the camera, each as far off and as tall as the one straight ahead was.
constexpr glm::vec2 kSkylineCentre{0.0f, -6.5f};  // under the camera (x, z)
constexpr float kSkylineDistance = 150.0f;
constexpr int kSkylinePanels = 8;
constexpr float kSkylineHeight = 42.5f;   // from 3 degrees below the eye to 13 above
constexpr float kSkylineBottomY = -8.4f;  // just behind the parapet's top

std::string EnvFile(int n, const char* part) { return "env/env_" + std::to_string(n) + "_" + part + ".png"; }

void Quad(engine::Scene& scene, engine::GameObject& parent, const std::string& name, const engine::MaterialRef& m,
          glm::vec3 at, glm::vec3 euler, glm::vec2 size) {
    engine::GameObject& o = scene.CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalEulerAngles(euler);
    auto* r = o.AddComponent<engine::Renderer>();
    r->size = size;
    r->SetMaterial(m);
    r->isStatic = true;
}

engine::GameObject& Environment(engine::Scene& scene, engine::GameObject* world, int n, glm::vec4 wallTint,
                                std::vector<engine::MaterialRef>& lit) {
    engine::GameObject& envi = scene.CreateObject("Environment_" + std::to_string(n), world);
    auto ground = engine::Material::Make("Env_" + std::to_string(n) + "_Ground", EnvFile(n, "ground"));
    auto wall = engine::Material::Make("Env_" + std::to_string(n) + "_Wall", EnvFile(n, "ground"), wallTint);
    auto skyline = engine::Material::Make("Env_" + std::to_string(n) + "_Skyline", EnvFile(n, "backdrop"));
    lit.insert(lit.end(), {ground, wall, skyline});
    for (int x = 0; x < kRoofColumns; ++x)
        for (int z = 0; z < kRoofRows; ++z) {
            const glm::vec3 at{(x - (kRoofColumns - 1) * 0.5f) * kRoofTile, kRoofY,
                               kRoofNearZ + (z + 0.5f) * kRoofTile};
            Quad(scene, envi, "Roof_Tile", ground, at, {90.0f, 0.0f, 0.0f}, {kRoofTile, kRoofTile});
        }
    const float halfWidth = kRoofColumns * kRoofTile * 0.5f, depth = kRoofRows * kRoofTile;
    const float farZ = kRoofNearZ + depth, midZ = kRoofNearZ + depth * 0.5f;
    const float wallY = kRoofY + kParapetHeight * 0.5f;
    Quad(scene, envi, "Parapet", wall, {0.0f, wallY, farZ}, {0.0f, 0.0f, 0.0f}, {2 * halfWidth, kParapetHeight});
    Quad(scene, envi, "Parapet", wall, {0.0f, wallY, kRoofNearZ}, {0.0f, 180.0f, 0.0f},
         {2 * halfWidth, kParapetHeight});
    Quad(scene, envi, "Parapet", wall, {-halfWidth, wallY, midZ}, {0.0f, 270.0f, 0.0f}, {depth, kParapetHeight});
    Quad(scene, envi, "Parapet", wall, {halfWidth, wallY, midZ}, {0.0f, 90.0f, 0.0f}, {depth, kParapetHeight});
    // Panels meeting edge to edge round the camera, each facing it.
    const float step = 360.0f / kSkylinePanels;
    const float width = 2.0f * kSkylineDistance * std::tan(glm::radians(step * 0.5f));
    for (int i = 0; i < kSkylinePanels; ++i) {
        const float yaw = step * float(i);
        const glm::vec3 at{kSkylineCentre.x + kSkylineDistance * std::sin(glm::radians(yaw)),
                           kSkylineBottomY + kSkylineHeight * 0.5f,
                           kSkylineCentre.y + kSkylineDistance * std::cos(glm::radians(yaw))};
        Quad(scene, envi, "Skyline", skyline, at, {0.0f, yaw, 0.0f}, {width, kSkylineHeight});
    }
    return envi;
}

// The rooftops round the player's stand at its height as far as a string reaches: one solid slab,
// thick enough that a kite falling from the top of the sky cannot pass through it in one frame.
constexpr glm::vec3 kRooftopsSize{600.0f, 10.0f, 600.0f};
void AddRooftops(engine::Scene& scene, const KiteFlyObjects& flight) {
    engine::GameObject& slab = scene.CreateObject("Rooftops", flight.world);
    slab.transform().SetPosition({0.0f, kRoofY - kRooftopsSize.y * 0.5f, kRooftopsSize.z * 0.5f - 100.0f});
    auto* box = slab.AddComponent<engine::BoxCollider>();
    box->size = kRooftopsSize;
    box->layer = kRoofLayer;
}

void AddScenery(engine::Scene& scene, const KiteFlyObjects& flight, game::PlayArea& area) {
    AddRooftops(scene, flight);
    const glm::vec4 wallTints[kEnvironments] = {
        {0.75f, 0.6f, 0.55f, 1.0f}, {0.7f, 0.8f, 0.65f, 1.0f}, {0.9f, 0.75f, 0.55f, 1.0f}};
    auto* tint = flight.world->AddComponent<game::SceneryTint>();
    for (int n = 1; n <= kEnvironments; ++n) {
        engine::GameObject& envi = Environment(scene, flight.world, n, wallTints[n - 1], tint->Scenery);
        // The scene shows the first; the level start shows the stored one instead.
        envi.SetActive(n == 1);
        area.All_Envi.push_back(&envi);
    }
    // Morning, golden evening, dusk, storm: the scenery is lit to match.
    const glm::vec4 light[kSkies] = {
        {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.84f, 0.66f, 1.0f}, {0.55f, 0.52f, 0.76f, 1.0f}, {0.56f, 0.66f, 0.68f, 1.0f}};
    for (int n = 1; n <= kSkies; ++n) {
        const std::string file = "sky/sky_" + std::to_string(n) + ".png";
        area.Sky.push_back(engine::Material::Make("Sky_" + std::to_string(n), file));
        tint->Tints.push_back({file, light[n - 1]});
    }
}

void AddAudio(engine::Scene& scene, game::PlayArea& area) {
    engine::Audio& audio = scene.engine().module<engine::Audio>();
    auto* track = scene.CreateObject("Gameplay_Audio").AddComponent<engine::AudioSource>();
    track->loop = true;
    track->volume = kTrackVolume;
    area.Gameplay_Audio = track;
    for (int n = 1; n <= kTracks; ++n)
        area.All_GameplayBG.push_back(audio.Clip("sound/play_track_" + std::to_string(n) + ".wav"));
    area.Gameover_audio = audio.Clip("sound/gameover.wav");
    area.LevelUp_audio = audio.Clip("sound/level_up.wav");
}

// ---- UI

// Every button clicks through the sound player before doing its work.
std::function<void()> Clicked(std::function<void()> action) {
    return [action = std::move(action)] {
        if (auto* sound = game::Sound_Manager::instance) sound->BT_CLICK_Sound();
        action();
    };
}

engine::Button& RoundButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                            const std::string& icon, const Place& place, std::function<void()> action) {
    engine::Button& button =
        ui::PressButton(scene, parent, name, "ui/button_round.png", place, Clicked(std::move(action)));
    ui::Icon(button, icon, place.size.x * 0.22f);
    return button;
}

// Every panel of the level comes up with the native overlay ad beside it, in the room right of it.
constexpr float kPanelWidth = kPanelWidthBesideNativeAd;
constexpr float kInPanel = kPanelWidth - 60.0f;  // what a line of text may take

// The two choices side by side at the foot of a panel.
constexpr Place kLeftChoice{{0.5f, 1.0f}, {-140.0f, -120.0f}, {250.0f, 110.0f}};
constexpr Place kRightChoice{{0.5f, 1.0f}, {140.0f, -120.0f}, {250.0f, 110.0f}};

engine::Button& WideButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const std::string& caption, const Place& place, std::function<void()> action) {
    engine::Button& button = ui::PressButton(scene, parent, name, "ui/button.png", place, Clicked(std::move(action)));
    ui::Caption(button, caption, 40.0f);
    return button;
}

engine::GameObject& PanelBox(engine::Scene& scene, engine::GameObject& layer, const std::string& name, glm::vec2 size,
                             const std::string& title, glm::vec4 titleColor) {
    engine::Image& box =
        ui::Picture(scene, &layer, name, "ui/panel.png", {{0.5f, 0.5f}, {kRightOfNativeAd, 0.0f}, size});
    box.raycastTarget = true;
    ui::Label(scene, &box.gameObject(), name + "_Title", title, {{0.5f, 0.0f}, {0.0f, 95.0f}, {kInPanel, 110.0f}},
              60.0f, titleColor);
    return box.gameObject();
}

void Stars(engine::Scene& scene, engine::GameObject& parent, const std::string& name, int count, float y, float size) {
    for (int i = 0; i < count; ++i) {
        const float x = (i - (count - 1) * 0.5f) * size * 1.1f;
        // The middle one stands a little higher, as on a medal stand.
        const float lift = (count % 2 == 1 && i == count / 2) ? -size * 0.25f : 0.0f;
        ui::Picture(scene, &parent, name, "ui/star.png", {{0.5f, 0.0f}, {x, y + lift}, {size, size}});
    }
}

void AddHud(engine::Scene& scene, engine::GameObject& canvas, game::PlayArea& area) {
    engine::GameObject& hud = scene.CreateObject("Level_HUD", &canvas);
    hud.AddComponent<engine::Widget>()->stretch = true;

    RoundButton(scene, &hud, "BT_Pause", "ui/icon_pause.png", {{0.0f, 0.0f}, {100.0f, 100.0f}, {130.0f, 130.0f}},
                [&area] { area.BT_Pause(); });

    ui::Picture(scene, &hud, "Level_Plate", "ui/panel.png", {{0.5f, 0.0f}, {0.0f, 62.0f}, {400.0f, 96.0f}});
    area.Current_Level_TXT = &ui::Label(scene, &hud, "Current_Level_TXT", "LEVEL - 1",
                                        {{0.5f, 0.0f}, {0.0f, 62.0f}, {380.0f, 90.0f}}, 56.0f);

    ui::Picture(scene, &hud, "Target_Frame", "ui/bar_frame.png", {{0.5f, 0.0f}, {0.0f, 150.0f}, {600.0f, 60.0f}});
    engine::Image& fill =
        ui::Picture(scene, &hud, "Target_FillBar", "ui/bar_fill.png", {{0.5f, 0.0f}, {0.0f, 150.0f}, {576.0f, 40.0f}});
    fill.fill = engine::Image::Fill::Horizontal;
    fill.fillAmount = 0.0f;
    area.Target_FillBar = &fill;
    ui::Picture(scene, &hud, "Target_Star", "ui/star.png", {{0.5f, 0.0f}, {318.0f, 150.0f}, {88.0f, 88.0f}});
    auto* count = hud.AddComponent<game::TargetCount>();
    count->Area = &area;
    count->Count_TXT = &ui::Label(scene, &hud, "Target_Count_TXT", "0 / 1",
                                  {{0.5f, 0.0f}, {-385.0f, 150.0f}, {150.0f, 64.0f}}, 50.0f, ui::kGold);
}

void AddPausePanel(engine::Scene& scene, engine::GameObject& canvas, game::PlayArea& area) {
    engine::GameObject& layer = ui::Layer(scene, &canvas, "Pause_Can", ui::kShade, false);
    engine::GameObject& box = PanelBox(scene, layer, "Pause_Box", {kPanelWidth, 760.0f}, "PAUSED", ui::kGold);

    ui::Picture(scene, &box, "Volume_Icon", "ui/icon_sound.png", {{0.5f, 0.0f}, {-215.0f, 260.0f}, {96.0f, 96.0f}});
    ui::Picture(scene, &box, "Volume_Track", "ui/slider_track.png", {{0.5f, 0.0f}, {55.0f, 260.0f}, {340.0f, 36.0f}});
    engine::Slider& volume =
        ui::ValueSlider(scene, &box, "Volume_Slider", {{0.5f, 0.0f}, {55.0f, 260.0f}, {360.0f, 70.0f}});
    volume.onValueChanged.push_back([&area](float) { area.Sound_Volume(); });
    area.Volume_Slider = &volume;

    ui::Picture(scene, &box, "Vibration_Icon", "ui/icon_vibrate.png",
                {{0.5f, 0.0f}, {-215.0f, 400.0f}, {96.0f, 96.0f}});
    engine::Button& toggle =
        ui::PressButton(scene, &box, "BT_Vibration", "ui/button.png", {{0.5f, 0.0f}, {15.0f, 400.0f}, {280.0f, 100.0f}},
                        Clicked([&area] { area.Vibration_On_OFF(); }));
    area.Vibrate_ON = &ui::ToggleFace(toggle, "Vibrate_On", "ON", ui::kToggleOn);
    area.Vibrate_Off = &ui::ToggleFace(toggle, "Vibrate_Off", "OFF", ui::kToggleOff);

    RoundButton(scene, &box, "Pause_Restart", "ui/icon_restart.png",
                {{0.5f, 1.0f}, {-190.0f, -150.0f}, {150.0f, 150.0f}}, [&area] { area.BT_Restart(); });
    RoundButton(scene, &box, "BT_Resume", "ui/icon_play.png", {{0.5f, 1.0f}, {0.0f, -160.0f}, {190.0f, 190.0f}},
                [&area] { area.BT_Resume(); });
    RoundButton(scene, &box, "Pause_Home", "ui/icon_home.png", {{0.5f, 1.0f}, {190.0f, -150.0f}, {150.0f, 150.0f}},
                [&area] { area.BT_HOME(); });
    area.Pause_Can = &layer;
}

void AddGameOverPanel(engine::Scene& scene, engine::GameObject& canvas, game::PlayArea& area) {
    engine::GameObject& layer = ui::Layer(scene, &canvas, "GameOver_Can", ui::kShade, false);
    engine::GameObject& box = PanelBox(scene, layer, "GameOver_Box", {kPanelWidth, 640.0f}, "GAME OVER", kTitleRed);
    ui::Label(scene, &box, "GameOver_Text", "Your kite was cut!", {{0.5f, 0.0f}, {0.0f, 195.0f}, {kInPanel, 70.0f}},
              52.0f);
    ui::Label(scene, &box, "GameOver_Hint", "Four quick taps win a patch.",
              {{0.5f, 0.0f}, {0.0f, 270.0f}, {kInPanel, 60.0f}}, 34.0f, ui::kOffGrey);
    ui::Picture(scene, &box, "GameOver_Coin", "ui/coin.png", {{0.5f, 0.0f}, {-225.0f, 360.0f}, {76.0f, 76.0f}});
    area.GameOver_EarnCoin_TXT = &ui::Label(scene, &box, "GameOver_EarnCoin_TXT", "EARNED COINS : 0",
                                            {{0.5f, 0.0f}, {40.0f, 360.0f}, {440.0f, 80.0f}}, 42.0f, ui::kGold);
    WideButton(scene, &box, "GameOver_Restart", "TRY AGAIN", kLeftChoice, [&area] { area.BT_Restart(); });
    WideButton(scene, &box, "GameOver_Home", "HOME", kRightChoice, [&area] { area.BT_HOME(); });
    area.GameOver_Can = &layer;
}

void AddLevelCompletePanel(engine::Scene& scene, engine::GameObject& canvas, game::PlayArea& area) {
    engine::GameObject& layer = ui::Layer(scene, &canvas, "LevelUP_Can", ui::kShade, false);
    engine::GameObject& box =
        PanelBox(scene, layer, "LevelUP_Box", {kPanelWidth, 720.0f}, "LEVEL COMPLETE!", ui::kGold);
    Stars(scene, box, "LevelUP_Star", 3, 270.0f, 140.0f);
    ui::Picture(scene, &box, "LevelUP_Coin", "ui/coin.png", {{0.5f, 0.0f}, {-230.0f, 440.0f}, {84.0f, 84.0f}});
    area.LVL_EarnCoin_TXT = &ui::Label(scene, &box, "LVL_EarnCoin_TXT", "EARNED COINS : 0",
                                       {{0.5f, 0.0f}, {40.0f, 440.0f}, {440.0f, 90.0f}}, 46.0f, ui::kGold);
    WideButton(scene, &box, "LevelUP_Home", "HOME", kLeftChoice, [&area] { area.BT_HOME(); });
    WideButton(scene, &box, "LevelUP_Next", "NEXT", kRightChoice, [&area] { area.BT_Next(); });
    // Above the panel, clear of the native overlay on its left; shown only when a video is ready.
    engine::Button& twice =
        WideButton(scene, &box, "LevelUP_Double_Coins", "2X COINS (VIDEO)",
                   {{0.5f, 0.0f}, {0.0f, -80.0f}, {460.0f, 110.0f}}, [&area] { area.BT_Double_Coins(); });
    twice.gameObject().SetActive(false);
    area.Double_Coins_BT = &twice.gameObject();
    area.LevelUP_Can = &layer;
}

void AddRateDialog(engine::Scene& scene, engine::GameObject& canvas, game::PlayArea& area) {
    engine::GameObject& layer = ui::Layer(scene, &canvas, "Rate_Dialog", ui::kShade, false);
    auto* store = layer.AddComponent<game::ShareApp_Rate_MoreGame>();
    // It opens over the level-complete panel: as big, so none of that panel's title shows round its edge.
    // A second layer of the (slightly see-through) panel under it, so the panel beneath does not show through.
    ui::Picture(scene, &layer, "Rate_Box_Backing", "ui/panel.png",
                {{0.5f, 0.5f}, {kRightOfNativeAd, 0.0f}, {kPanelWidth, 740.0f}});
    engine::GameObject& box = PanelBox(scene, layer, "Rate_Box", {kPanelWidth, 740.0f}, "LOVE THE GAME?", ui::kGold);
    ui::Label(scene, &box, "Rate_Text", "Tell us with five stars!", {{0.5f, 0.0f}, {0.0f, 230.0f}, {kInPanel, 70.0f}},
              40.0f);
    Stars(scene, box, "Rate_Star", 5, 370.0f, 90.0f);
    engine::GameObject* dialog = &layer;
    WideButton(scene, &box, "Rate_Later", "LATER", kLeftChoice, [dialog] { dialog->SetActive(false); });
    WideButton(scene, &box, "Rate_Now", "RATE NOW", kRightChoice, [dialog, store] {
        store->BT_RateUS();
        dialog->SetActive(false);
    });
    area.Rate_Dialog = &layer;
}

// Keys on the panels over the play: the dialog above the results first, then the results.
void AddPanelKeys(engine::Scene& scene) {
    using engine::Key;
    const struct {
        Key key;
        const char* button;
    } kKeys[] = {
        {Key::Enter, "Rate_Now"},
        {Key::Escape, "Rate_Later"},
        {Key::Enter, "LevelUP_Next"},
        {Key::Enter, "GameOver_Restart"},
    };
    auto* keys = scene.CreateObject("Panel_Keys").AddComponent<game::KeyShortcuts>();
    for (const auto& k : kKeys) keys->Shortcuts.push_back({k.key, ui::ButtonNamed(scene, k.button)});
}

}  // namespace

game::PlayArea& BuildKiteFlyLevel(engine::Scene& scene, const KiteFlyObjects& flight) {
    AddSoundPlayer(scene);
    AddAnalyticsSender(scene);
    AddAdObjects(scene);
    AddSaveNotice(scene);
    auto* area = scene.CreateObject("PlayArea").AddComponent<game::PlayArea>();
    area->LVL_Kite_Target = kLevelTargets;
    AddScenery(scene, flight, *area);
    AddAudio(scene, *area);
    engine::GameObject& canvas = *flight.canvas;
    AddHud(scene, canvas, *area);
    AddPausePanel(scene, canvas, *area);
    AddGameOverPanel(scene, canvas, *area);
    AddLevelCompletePanel(scene, canvas, *area);
    AddRateDialog(scene, canvas, *area);
    AddPanelKeys(scene);
    return *area;
}

}  // namespace scenes
