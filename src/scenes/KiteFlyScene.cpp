#include "scenes/KiteFlyScene.h"

#include <cmath>
#include <cstdio>
#include <glm/trigonometric.hpp>
#include <memory>
#include <string>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Widget.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/AI_Spawing.h"
#include "game/flight/CutEffects.h"
#include "game/flight/Detect_Patch.h"
#include "game/flight/Drow_Line.h"
#include "game/flight/DuelMarks.h"
#include "game/flight/FarKiteSize.h"
#include "game/flight/FollowKite.h"
#include "game/flight/KeyTap.h"
#include "game/flight/KiteSway.h"
#include "game/flight/KiteTail.h"
#include "game/flight/Kite_Fly.h"
#include "game/flight/Look_Kite.h"
#include "game/flight/Material_AI_Player.h"
#include "game/flight/OwnKiteMarker.h"
#include "game/flight/RivalArrows.h"
#include "game/flight/Texture_Change.h"
#include "game/frontend/Scale_Animation.h"
#include "game/level/FirstRunCoach.h"
#include "game/level/PlayArea.h"
#include "scenes/AdObjects.h"
#include "scenes/KiteFlyLevel.h"
#include "scenes/UiKit.h"

namespace scenes {

namespace {

using Materials = std::vector<engine::MaterialRef>;

constexpr int kGarageKites = 60;
constexpr int kOpponentLooks = 20;       // opponents wear the first garage kites
constexpr int kOpponentStringLayer = 1;  // opponents' strings never meet each other

// Where the player stands: the camera just behind and above the anchor (the player's hands). From
// there the screen shows almost what the anchor sees, so a kite crossing a string on screen is a
// kite whose string crosses that string. The kite is let out along the line from the camera through
// it, so it keeps its place on screen at every string length; only steering moves it.
constexpr glm::vec3 kCameraAt{0.0f, -0.5f, -6.5f};
constexpr float kCameraPitch = 345.0f;  // 15 degrees up: a kite pulled in climbs steeply
// Every pull and let-out lifts an unsteered kite a little; over a long flight it would leave the top
// of the view, so the camera turns after a kite that nears an edge and back once it returns.
constexpr glm::vec2 kCameraRest{0.0f, 360.0f - kCameraPitch};
constexpr glm::vec3 kPlayerAnchorAt{0.0f, -1.5f, -4.0f};
// A rival counts as seen inside these canvas margins (left, top, right, bottom): below the level banner.
constexpr glm::vec4 kLossRed{1.0f, 0.3f, 0.25f, 1.0f};
constexpr glm::vec4 kSeenInset{60.0f, 200.0f, 60.0f, 60.0f};

// The other fliers stand further down the field, a little to each side, and fly out and inwards, so
// that their strings rise from low in the view across its middle: a kite flown at a moderate height
// and swept from side to side crosses them once its string reaches them (the nearer anchors stand
// about 360 m from the player's, the farther about 580 m). Their kites stay low enough to be seen.
struct Slot {
    glm::vec3 at;
    float yaw;
};
constexpr Slot kSlots[] = {
    {{-8.0f, -1.5f, 12.0f}, 20.0f},
    {{8.0f, -1.5f, 12.0f}, 340.0f},
    {{-16.0f, -1.5f, 20.0f}, 30.0f},
    {{16.0f, -1.5f, 20.0f}, 330.0f},
};
// An opponent starts just beyond its push-out length (250 m), rising at about 32 degrees.
constexpr glm::vec3 kOpponentKiteStart{0.0f, 7.0f, 11.0f};

Materials GarageMaterials() {
    Materials list;
    for (int n = 1; n <= kGarageKites; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "kites/kite_%02d.png", n);
        list.push_back(engine::Material::Make("Kite_" + std::to_string(n), file));
    }
    return list;
}

// Kites whose picture has a tail patch at its bottom tip (tools/gen_assets.py draws the same ones):
// every fourth from kite 2, in four colours by turns.
std::vector<game::KiteTail::Look> TailLooks() {
    const glm::vec4 colours[] = {
        {0.9f, 0.22f, 0.27f, 1.0f}, {1.0f, 0.82f, 0.4f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.02f, 0.84f, 0.63f, 1.0f}};
    std::vector<game::KiteTail::Look> looks;
    for (int n = 2; n <= kGarageKites; n += 4) {
        char file[32];
        std::snprintf(file, sizeof file, "kites/kite_%02d.png", n);
        looks.push_back({file, colours[(n / 4) % 4]});
    }
    return looks;
}

// After the kite has its picture: it sways, and flies a tail when its picture has one.
void Alive(engine::GameObject& shape) {
    shape.AddComponent<game::KiteSway>();
    shape.AddComponent<game::KiteTail>()->Looks = TailLooks();
}

// The solid box of a kite that falls once cut; on the object its body moves.
void KiteBox(engine::GameObject& object) {
    auto* box = object.AddComponent<engine::BoxCollider>();
    box->size = {3.0f, 3.0f, 0.2f};
    box->layer = kKiteLayer;
}

engine::Renderer& KiteShape(engine::GameObject& object, engine::GameObject* viewer) {
    auto* shape = object.AddComponent<engine::Renderer>();
    shape->shape = engine::Renderer::Shape::Diamond;
    shape->size = {3.0f, 3.0f};
    shape->SetMaterial(engine::Material::Make("Kite_Default"));
    // Drawn up to twice as big beyond 40 units, so a kite at the end of a 2000 m string is still a kite.
    auto* far = object.AddComponent<game::FarKiteSize>();
    far->Viewer = viewer;
    far->size = shape->size.x;
    return *shape;
}

engine::LineRenderer& StringLine(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                                 engine::GameObject& from, engine::GameObject& to) {
    engine::GameObject& object = scene.CreateObject(name, parent);
    auto* line = object.AddComponent<engine::LineRenderer>();
    auto* draw = object.AddComponent<game::Drow_Line>();
    draw->Start_POS = &from;
    draw->End_POS = &to;
    return *line;
}

// A lively dance for a cut kite: it bobs, rocks from side to side and throbs, over and over.
engine::Animation::Clip HipHop() {
    engine::Animation::Clip clip;
    clip.loop = true;
    clip.keys = {
        {0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
        {0.15f, {0.3f, 0.25f, 0.0f}, {0.0f, 0.0f, 30.0f}, {1.15f, 0.9f, 1.0f}},
        {0.3f, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.9f, 1.15f, 1.0f}},
        {0.45f, {-0.3f, 0.25f, 0.0f}, {0.0f, 0.0f, -30.0f}, {1.15f, 0.9f, 1.0f}},
        {0.6f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
    };
    return clip;
}

// The opponent template: the set at the slot, its anchor with the string volume, the kite with its
// dancing body, and the drawn string.
game::AI_Spawing::Template OpponentTemplate(std::shared_ptr<const Materials> looks,
                                            engine::Ref<engine::GameObject> viewer) {
    return [looks, viewer](engine::Scene& scene) -> engine::GameObject& {
        engine::GameObject& root = scene.CreateObject("AI_Kite_Set");
        engine::GameObject& anchor = scene.CreateObject("AI_StartPOS", &root);
        anchor.SetTag("AI_Kite_Dori");
        auto* volume = anchor.AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->layer = kOpponentStringLayer;
        volume->size = glm::vec3(0.0f);

        engine::GameObject& kite = scene.CreateObject("AI_Kite", &root);
        kite.transform().SetLocalPosition(kOpponentKiteStart);
        KiteBox(kite);
        engine::GameObject& body = scene.CreateObject("AI_Kite_Body", &kite);
        KiteShape(body, viewer.get());
        body.AddComponent<game::Material_AI_Player>()->AI_Mat = *looks;
        Alive(body);
        auto* dance = body.AddComponent<engine::Animation>();
        dance->AddClip("HipHop", HipHop());

        anchor.AddComponent<game::Look_Kite>()->Look_Obj = &kite;
        auto* ai = kite.AddComponent<game::AI_Kite>();
        ai->StartPOS = &anchor;
        ai->AI_LINE = &StringLine(scene, "AI_Line", &root, anchor, kite);
        ai->AI_Anim_Obj = dance;
        return root;
    };
}

void AddCamera(engine::Scene& scene, KiteFlyObjects& out) {
    engine::GameObject& cam = scene.CreateObject("Main Camera");
    cam.transform().SetPosition(kCameraAt);
    cam.transform().SetEulerAngles({kCameraPitch, 0.0f, 0.0f});
    cam.AddComponent<engine::Camera>()->fieldOfView = 60.0f;
    out.camera = &cam;
}

void AddPlayer(engine::Scene& scene, KiteFlyObjects& out) {
    engine::GameObject& anchor = scene.CreateObject("Player_StartPOS");
    anchor.transform().SetPosition(kPlayerAnchorAt);
    auto* volume = anchor.AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    volume->size = glm::vec3(0.0f);

    engine::GameObject& kite = scene.CreateObject("Player_Kite");
    kite.AddComponent<engine::RigidBody>()->useGravity = false;
    KiteBox(kite);
    KiteShape(kite, out.camera);
    auto* dress = kite.AddComponent<game::Texture_Change>();
    dress->PlayerKite = true;
    dress->Kite_Mat = GarageMaterials();
    Alive(kite);

    anchor.AddComponent<game::Look_Kite>()->Look_Obj = &kite;
    auto* fly = kite.AddComponent<game::Kite_Fly>();
    fly->Cam = out.camera;
    fly->StartPOS = &anchor;
    fly->Kite_LINE = &StringLine(scene, "Player_Line", nullptr, anchor, kite);

    auto* follow = out.camera->AddComponent<game::FollowKite>();
    follow->Kite = &kite;
    follow->rest = kCameraRest;
    follow->findRivals = true;
    follow->rivalInset = kSeenInset;
    out.follow = follow;

    out.playerKite = &kite;
    out.kiteFly = fly;
    out.playerAnchor = &anchor;
}

void AddSlots(engine::Scene& scene, KiteFlyObjects& out) {
    Materials garage = GarageMaterials();
    auto looks = std::make_shared<const Materials>(garage.begin(), garage.begin() + kOpponentLooks);
    engine::Physics& physics = scene.engine().module<engine::Physics>();
    physics.IgnoreLayerCollision(kOpponentStringLayer, kOpponentStringLayer);
    for (int other : {0, kOpponentStringLayer, kKiteLayer}) physics.IgnoreLayerCollision(kKiteLayer, other);
    for (int other : {0, kOpponentStringLayer, kRoofLayer}) physics.IgnoreLayerCollision(kRoofLayer, other);
    int n = 0;
    for (const Slot& slot : kSlots) {
        engine::GameObject& spawner = scene.CreateObject("AI_Spawner_" + std::to_string(++n), out.world);
        spawner.transform().SetPosition(slot.at);
        spawner.transform().SetEulerAngles({0.0f, slot.yaw, 0.0f});
        spawner.AddComponent<game::AI_Spawing>()->prefab = OpponentTemplate(looks, out.camera);
        out.spawners.push_back(&spawner);
    }
}

void AddCanvas(engine::Scene& scene, KiteFlyObjects& out) {
    engine::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Widget>()->stretch = true;
    // Marks over the world first, so that the HUD draws over them.
    engine::GameObject& markers = scene.CreateObject("Markers", &canvas);
    markers.AddComponent<engine::Widget>()->stretch = true;
    out.markers = &markers;
    engine::GameObject& hud = scene.CreateObject("HUD", &canvas);
    hud.AddComponent<engine::Widget>()->stretch = true;
    out.canvas = &canvas;
    out.hud = &hud;
}

// The string length on the right, where the thumb rests; the readout above it, clear of the thumb at the top.
void AddStringControl(engine::Scene& scene, KiteFlyObjects& out) {
    engine::Slider& slider =
        ui::ValueSlider(scene, out.hud, "KiteFly_Slider", {{1.0f, 0.5f}, {-110.0f, 40.0f}, {90.0f, 620.0f}});
    slider.vertical = true;
    slider.wholeNumbers = true;
    // 150 … 1990 m: inside the kite's own limits (pulled in to 125 m at most, let out to 1998 m).
    slider.minValue = 150.0f;
    slider.maxValue = 1990.0f;
    // Long enough at the start to reach the nearer opponents' strings.
    slider.SetValue(800.0f);
    engine::Text& readout = ui::Label(scene, out.hud, "Distance_TXT", "0<size=20>mtr</size>",
                                      {{1.0f, 0.5f}, {-170.0f, -395.0f}, {260.0f, 70.0f}}, 56.0f);
    // Its right end stays put: the long lengths of a falling kite grow towards the middle.
    readout.align = engine::Text::Align::Right;
    out.kiteFly->KiteFly_Slider = &slider;
    out.kiteFly->Distance_TXT = &readout;
}

// The stick under the left thumb; its arrow turns to where it is pushed and the kite follows it.
void AddJoystick(engine::Scene& scene, KiteFlyObjects& out) {
    engine::GameObject& stick = scene.CreateObject("Joystick", out.hud);
    auto* joystick = stick.AddComponent<engine::Joystick>();
    joystick->anchor = {0.0f, 1.0f};
    // Clear of the bottom-left banner.
    joystick->position = {230.0f, -(kAboveBanners + 12.0f + 160.0f)};
    joystick->size = {320.0f, 320.0f};
    ui::Picture(scene, &stick, "Joystick_Base", "ui/joystick_base.png", {{0.5f, 0.5f}, {0.0f, 0.0f}, {320.0f, 320.0f}});
    engine::Image& arrow = ui::Picture(scene, &stick, "Joystick_Arrow", "ui/joystick_arrow.png",
                                       {{0.5f, 0.5f}, {0.0f, 0.0f}, {320.0f, 320.0f}});
    engine::Image& knob = ui::Picture(scene, &stick, "Joystick_Knob", "ui/joystick_knob.png",
                                      {{0.5f, 0.5f}, {0.0f, 0.0f}, {130.0f, 130.0f}});
    joystick->indicator = &arrow.gameObject();
    joystick->handle = &knob.gameObject();
    out.kiteFly->Joystic_Rotation = &arrow.gameObject();
}

// While a duel is on: the crossing and the rival marked over the world, a ring round the button that
// empties over the duel, and the card with the taps so far beside the crossing.
void AddDuelMarks(engine::Scene& scene, KiteFlyObjects& out, game::Detect_Patch& detect, engine::Button& button,
                  engine::Text& caption) {
    auto* marks = out.markers->AddComponent<game::DuelMarks>();
    marks->Cam = out.camera;
    marks->Duel = &detect;
    marks->Player_Kite = out.playerKite;
    marks->Player_Anchor = out.playerAnchor;
    marks->Patch_Look = button.gameObject().GetComponent<engine::Image>();
    marks->Patch_Caption = &caption;
    const ui::Place mark{{0.0f, 0.0f}, {0.0f, 0.0f}, {110.0f, 110.0f}};
    marks->Rival_Mark = &ui::Picture(scene, out.markers, "Rival_Mark", "ui/rival_mark.png", mark);
    marks->Crossing_Mark = &ui::Picture(scene, out.markers, "Crossing_Mark", "ui/cross_mark.png", mark);
    engine::Image& ring = ui::Picture(scene, out.hud, "Patch_Timer_Ring", "ui/duel_ring.png",
                                      {button.anchor, button.position, button.size + glm::vec2(56.0f)});
    ring.fill = engine::Image::Fill::Radial;
    marks->Timer_Ring = &ring;
    // The taps against the taps needed, large, beside the crossing, over the time left; tinted by who leads.
    engine::Image& card =
        ui::Picture(scene, out.markers, "Patch_Tap_Card", "", {{0.0f, 0.0f}, {0.0f, 0.0f}, {340.0f, 180.0f}});
    card.rounded = true;
    marks->Tap_Card = &card;
    marks->Tap_Count = &ui::Label(scene, &card.gameObject(), "Patch_Tap_Count", "0 / 4",
                                  {{0.5f, 0.0f}, {0.0f, 72.0f}, {320.0f, 120.0f}}, 120.0f);
    ui::Picture(scene, &card.gameObject(), "Patch_Time_Frame", "ui/bar_frame.png",
                {{0.5f, 1.0f}, {0.0f, -26.0f}, {300.0f, 34.0f}});
    engine::Image& time = ui::Picture(scene, &card.gameObject(), "Patch_Time_Bar", "ui/bar_fill.png",
                                      {{0.5f, 1.0f}, {0.0f, -26.0f}, {284.0f, 20.0f}});
    time.fill = engine::Image::Fill::Horizontal;
    marks->Time_Bar = &time;
    for (engine::GameObject* o : {&marks->Rival_Mark->gameObject(), &marks->Crossing_Mark->gameObject(),
                                  &ring.gameObject(), &card.gameObject()})
        o->SetActive(false);
}

// The duel: the patch button under the right thumb, left of the slider's foot; its bar above it,
// a clear thumb's width from the slider so neither is mistaken for the other; the hint beside it.
constexpr float kPatchX = -400.0f;
// Its foot stays clear of the banners at the screen's bottom even at the pulse's largest.
constexpr float kPatchY = -250.0f;
void AddDuel(engine::Scene& scene, KiteFlyObjects& out) {
    auto* detect = out.playerAnchor->AddComponent<game::Detect_Patch>();
    engine::Audio& audio = scene.engine().module<engine::Audio>();
    detect->All_Cut_Sound = {audio.Clip("sound/cut_cry_1.wav"), audio.Clip("sound/cut_cry_2.wav"),
                             audio.Clip("sound/cut_cry_3.wav")};
    // Set, so that cut cries play.
    detect->KaipoChe = detect->All_Cut_Sound.front();
    detect->PlayerCut_Audio = audio.Clip("sound/player_cut.wav");

    engine::Button& button = ui::PressButton(scene, out.hud, "Patch_BT", "ui/patch_button.png",
                                             {{1.0f, 1.0f}, {kPatchX, kPatchY}, {230.0f, 230.0f}}, nullptr);
    engine::Text& caption = ui::Caption(button, "PATCH", 48.0f);
    auto* tap = button.gameObject().AddComponent<engine::AudioSource>();
    tap->clip = audio.Clip("sound/tap.wav");
    button.onClick.push_back([detect, tap] {
        detect->Patch_Button();
        tap->Play();
    });
    button.gameObject().AddComponent<game::KeyTap>()->button = &button;
    auto* pulse = button.gameObject().AddComponent<game::Scale_Animation>();
    pulse->SetEnabled(false);
    detect->Patch_BT = pulse;

    ui::Picture(scene, out.hud, "Patch_Bar_Frame", "ui/bar_frame.png",
                {{1.0f, 1.0f}, {kPatchX, kPatchY - 150.0f}, {250.0f, 44.0f}});
    engine::Image& fill = ui::Picture(scene, out.hud, "Patch_FillBar", "ui/bar_fill.png",
                                      {{1.0f, 1.0f}, {kPatchX, kPatchY - 150.0f}, {232.0f, 28.0f}});
    fill.fill = engine::Image::Fill::Horizontal;
    fill.fillAmount = 0.0f;
    detect->Patch_FillBar = &fill;
    AddDuelMarks(scene, out, *detect, button, caption);

    engine::Image& hint = ui::Picture(scene, out.hud, "Tap_tap_Hint", "ui/tap_hint.png",
                                      {{1.0f, 1.0f}, {kPatchX - 230.0f, kPatchY - 30.0f}, {200.0f, 200.0f}});
    ui::Label(scene, &hint.gameObject(), "Tap_tap_Hint_Text", "TAP TAP!",
              {{0.5f, 1.0f}, {0.0f, 30.0f}, {260.0f, 60.0f}}, 44.0f, ui::kGold);
    hint.gameObject().SetActive(false);
    detect->Tap_tap_Hint_Obj = &hint.gameObject();
}

// Arrows to rivals out of view.
constexpr int kArrows = 4;  // one per slot
void AddMarkers(engine::Scene& scene, KiteFlyObjects& out) {
    engine::GameObject& markers = *out.markers;
    auto* arrows = markers.AddComponent<game::RivalArrows>();
    arrows->Cam = out.camera;
    arrows->Player = out.playerKite;
    arrows->seenInset = kSeenInset;
    for (int i = 1; i <= kArrows; ++i) {
        engine::GameObject& root = scene.CreateObject("Rival_Arrow_" + std::to_string(i), &markers);
        auto* place = root.AddComponent<engine::Widget>();
        place->anchor = {0.0f, 0.0f};
        place->size = {0.0f, 0.0f};
        engine::Image& arrow = ui::Picture(scene, &root, "Rival_Arrow_Picture", "ui/rival_arrow.png",
                                           {{0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f}});
        engine::Text& metres = ui::Label(scene, &root, "Rival_Arrow_Distance", "0 m",
                                         {{0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 56.0f}}, 40.0f);
        root.SetActive(false);
        arrows->Pointers.push_back({&root, &arrow, &metres});
    }
    engine::Text& cue = ui::Label(scene, &markers, "Rival_Over_Here", "rival over here",
                                  {{0.0f, 0.0f}, {0.0f, 0.0f}, {420.0f, 70.0f}}, 50.0f, ui::kGold);
    cue.gameObject().SetActive(false);
    arrows->Over_Here_Cue = &cue.gameObject();
}

// The moment of a cut: call-outs over the HUD's middle, the loss's red flash over the world.
void AddCutEffects(engine::Scene& scene, KiteFlyObjects& out) {
    auto* effects = out.markers->AddComponent<game::CutEffects>();
    effects->View = out.follow;
    effects->Duel = out.playerAnchor->GetComponent<game::Detect_Patch>();
    effects->Player_Kite = out.playerKite;
    effects->Player_Anchor = out.playerAnchor;
    effects->Player_Line = out.kiteFly->Kite_LINE;
    engine::Image& flash = ui::Picture(scene, out.markers, "Loss_Flash", "", {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}},
                                       {0.85f, 0.05f, 0.05f, 0.0f});
    flash.stretch = true;
    effects->Loss_Flash = &flash;
    engine::Text& cut = ui::Label(scene, out.canvas, "Cut_Callout", "CUT!",
                                  {{0.5f, 0.0f}, {0.0f, 330.0f}, {700.0f, 170.0f}}, 150.0f, ui::kGold);
    effects->Cut_Callout = &cut.gameObject();
    effects->Cut_Count = &ui::Label(scene, &cut.gameObject(), "Cut_Callout_Count", "1",
                                    {{0.5f, 1.0f}, {0.0f, 40.0f}, {500.0f, 80.0f}}, 64.0f);
    engine::Text& loss = ui::Label(scene, out.canvas, "Loss_Callout", "YOUR KITE IS CUT!",
                                   {{0.5f, 0.0f}, {0.0f, 420.0f}, {1300.0f, 150.0f}}, 110.0f, kLossRed);
    effects->Loss_Callout = &loss.gameObject();
    engine::Audio& audio = scene.engine().module<engine::Audio>();
    engine::GameObject& sounds = scene.CreateObject("Cut_Sounds");
    effects->Snap_Sound = sounds.AddComponent<engine::AudioSource>();
    effects->Snap_Sound->clip = audio.Clip("sound/snap.wav");
    effects->Loss_Sound = sounds.AddComponent<engine::AudioSource>();
    effects->Loss_Sound->clip = audio.Clip("sound/lost.wav");
    for (engine::GameObject* o : {&flash.gameObject(), &cut.gameObject(), &loss.gameObject()}) o->SetActive(false);
}

// A coach's cue: a dark bubble with its words and an arrow, turned `towards` degrees (0 points right),
// at the control it is about; it pulses so the eye finds it.
engine::GameObject& Cue(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                        const std::string& words, const ui::Place& place, float towards) {
    engine::Image& bubble = ui::Picture(scene, parent, name, "", place, {0.08f, 0.06f, 0.22f, 0.88f});
    bubble.rounded = true;
    ui::Label(scene, &bubble.gameObject(), name + "_Words", words, {{0.5f, 0.5f}, {0.0f, 0.0f}, place.size}, 46.0f,
              ui::kGold);
    const float a = glm::radians(towards);
    const glm::vec2 out{std::cos(a), -std::sin(a)};
    engine::Image& arrow = ui::Picture(scene, &bubble.gameObject(), name + "_Arrow", "ui/rival_arrow.png",
                                       {{0.5f, 0.5f}, out * (0.5f * place.size + glm::vec2(40.0f)), {90.0f, 90.0f}});
    arrow.transform().SetLocalEulerAngles({0.0f, 0.0f, towards});
    bubble.gameObject().AddComponent<game::Scale_Animation>();
    bubble.gameObject().SetActive(false);
    return bubble.gameObject();
}

// The first level's coach, over the HUD: a cue at the slider, at the stick and at PATCH, and a way out.
void AddCoach(engine::Scene& scene, const KiteFlyObjects& flight) {
    engine::GameObject& layer = scene.CreateObject("Coach", flight.canvas);
    layer.AddComponent<engine::Widget>()->stretch = true;
    auto* coach = layer.AddComponent<game::FirstRunCoach>();
    coach->String_Slider = flight.kiteFly->KiteFly_Slider;
    coach->Slider_Cue = &Cue(scene, &layer, "Coach_String_Cue", "let out string",
                             {{1.0f, 0.5f}, {-420.0f, -120.0f}, {420.0f, 100.0f}}, 0.0f);
    coach->Stick_Cue = &Cue(scene, &layer, "Coach_Steer_Cue", "steer across a rival's string",
                            {{0.0f, 1.0f}, {420.0f, -500.0f}, {640.0f, 100.0f}}, 225.0f);
    const engine::Widget& patch = *scene.Find("Patch_BT")->GetComponent<engine::Widget>();
    coach->Patch_Cue =
        &Cue(scene, &layer, "Coach_Patch_Cue", "tap fast!",
             {patch.anchor, patch.position - glm::vec2(0.0f, 0.5f * patch.size.y + 190.0f), {320.0f, 100.0f}}, 270.0f);
    engine::Button& skip =
        ui::PressButton(scene, &layer, "Coach_Skip", "ui/button.png", {{0.5f, 0.0f}, {0.0f, 250.0f}, {300.0f, 84.0f}},
                        [coach = engine::Ref<game::FirstRunCoach>(coach)] {
                            if (auto* c = coach.get()) c->Skip();
                        });
    ui::Caption(skip, "SKIP TIPS", 38.0f);
    skip.gameObject().SetActive(false);
    coach->Skip_Button = &skip.gameObject();
}

}  // namespace

void KeepFlightAreaClear(engine::Scene& scene, const KiteFlyObjects& flight) {
    // Every control and readout of the two HUD layers; the markers float over the world and are no hindrance.
    for (engine::GameObject* layer : {flight.hud, scene.Find("Level_HUD")}) {
        if (!layer) continue;
        for (engine::GameObject* child : layer->children())
            if (auto* w = child->GetComponent<engine::Widget>()) flight.follow->Keep_Clear.push_back(w);
    }
    // Where the camera cannot turn the kite clear, a ring over the HUD shows where it is.
    engine::GameObject& layer = scene.CreateObject("Own_Kite_Layer", flight.canvas);
    layer.AddComponent<engine::Widget>()->stretch = true;
    auto* own = layer.AddComponent<game::OwnKiteMarker>();
    own->Cam = flight.camera;
    own->Kite = flight.playerKite;
    own->Covers = flight.follow->Keep_Clear;
    own->Marker = &ui::Picture(scene, &layer, "Own_Kite_Marker", "ui/duel_ring.png",
                               {{0.0f, 0.0f}, {0.0f, 0.0f}, {150.0f, 150.0f}}, {0.35f, 0.95f, 1.0f, 1.0f});
    ui::Label(scene, &own->Marker->gameObject(), "Own_Kite_Marker_Text", "YOU",
              {{0.5f, 1.0f}, {0.0f, 30.0f}, {200.0f, 60.0f}}, 44.0f, {0.35f, 0.95f, 1.0f, 1.0f});
    own->Marker->gameObject().SetActive(false);
}

KiteFlyObjects BuildKiteFlyFlight(engine::Scene& scene) {
    // The last level ended with its values set; a new scene starts clear before any of its parts
    // starts, so no part depends on which of them resets the values first.
    game::Kite_Fly::ClearLevelValues();
    game::PlayArea::ClearLevelValues();
    KiteFlyObjects out;
    out.world = &scene.CreateObject("World");
    AddCamera(scene, out);
    AddPlayer(scene, out);
    AddSlots(scene, out);
    AddCanvas(scene, out);
    AddStringControl(scene, out);
    AddJoystick(scene, out);
    AddDuel(scene, out);
    AddMarkers(scene, out);
    AddCutEffects(scene, out);
    return out;
}

void BuildKiteFly(engine::Scene& scene) {
    const KiteFlyObjects flight = BuildKiteFlyFlight(scene);
    game::PlayArea& area = BuildKiteFlyLevel(scene, flight);
    KeepFlightAreaClear(scene, flight);
    AddCoach(scene, flight);
    // A cut's call-out counts towards the level's target.
    flight.markers->GetComponent<game::CutEffects>()->Area = &area;
}

}  // namespace scenes
