/*
 * Builds the whole home menu in code, from the sky behind it to the key shortcuts. BuildHome
 * creates the controllers first; the Add functions then build widgets, store pointers to them in
 * the controllers' public fields and give the buttons callbacks into those controllers. HomeParts
 * carries the shared pointers from step to step, so the order of calls matters: a step may read
 * only what an earlier one has filled in. Moving between home, garage and wheel hides one panel
 * and shows another within the same scene.
 */
#include "scenes/HomeScene.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "game/ads/AD_Function_Call.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/frontend/FortuneWheelManager.h"
#include "game/frontend/HomeScreen.h"
#include "game/frontend/KeyShortcuts.h"
#include "game/frontend/KiteTether.h"
#include "game/frontend/PrivacyChoice.h"
#include "game/frontend/PrizeCelebration.h"
#include "game/frontend/ShareApp_Rate_MoreGame.h"
#include "game/frontend/Welcome_Bonus_FREE.h"
#include "scenes/AdObjects.h"
#include "scenes/AnalyticsSender.h"
#include "scenes/HomeWidgets.h"
#include "scenes/PrivacySettings.h"
#include "scenes/SaveNoticeObject.h"
#include "scenes/SoundPlayer.h"
#include "scenes/UiKit.h"

namespace scenes {

using engine::GameObject;
using engine::Scene;
using namespace home;

// Gives the price in coins: 0 for kite 1, for numbers below it and for kites from kFirstFreeKite
// up. In between, the price grows quadratically from kite 2 and is rounded to the nearest 50. A
// priced kite 2 costs 100; a priced kite 3 gives 100 + 120 + 6 = 226, so 250; a priced kite 12
// gives exactly 1900.
int KitePrice(int kite) {
    if (kite <= 1 || kite >= game::HomeScreen::kFirstFreeKite) return 0;
    const double step = kite - 2;
    const double raw = 100.0 + 120.0 * step + 6.0 * step * step;
    return int(std::lround(raw / 50.0)) * 50;
}

// Entry k - 1 holds the price of kite k. The pictures and names that BuildHome hands to HomeScreen
// are built in the same order and to the same length, so one index fits all three lists.
std::vector<int> KitePrices(int kites) {
    std::vector<int> prices;
    for (int k = 1; k <= kites; ++k) prices.push_back(KitePrice(k));
    return prices;
}

// Joins a round word and a pattern word, the pattern changing fastest. With 15 patterns and 4
// rounds the first 60 names differ; kite 61 would wrap round to the name of kite 1.
std::vector<std::string> KiteNames(int kites) {
    static const char* const kPatterns[] = {"Classic", "Twin",    "Fighter", "Checker",  "Bullseye",
                                            "Gem",     "Stripes", "Arrow",   "Crescent", "Sunburst",
                                            "Polka",   "Ripple",  "Eye",     "Sash",     "Peak"};
    static const char* const kRounds[] = {"Sky", "Monsoon", "Tiger", "Royal"};
    constexpr int kPatternCount = int(std::size(kPatterns));
    std::vector<std::string> names;
    for (int k = 1; k <= kites; ++k) {
        // Kites count from 1, hence k - 1. Kite 16 gives 15 / 15 = 1 and 15 % 15 = 0, so "Monsoon
        // Classic"; kite 60 gives 3 and 14, so "Royal Peak". Adding a pattern renames the kites
        // that come after it.
        const int round = ((k - 1) / kPatternCount) % int(std::size(kRounds));
        names.push_back(std::string(kRounds[round]) + " " + kPatterns[(k - 1) % kPatternCount]);
    }
    return names;
}

namespace {

constexpr glm::vec4 kBadgeBlue{0.14f, 0.2f, 0.48f, 0.92f};  // the kite flown: no button, a plain badge
// The row of mode buttons stands on the banners' strip, clear of every banner (110 high, centred here).
constexpr float kRowAboveBanners = kAboveBanners + 12.0f + 55.0f;

// Pads the number to two digits, so kite 3 maps to kites/kite_03.png. The picture files have to
// follow that pattern.
std::string KitePicture(int kite) {
    char name[32];
    std::snprintf(name, sizeof name, "kites/kite_%02d.png", kite);
    return name;
}

// Sets the sky, the camera and three drifting kites with their strings. The kites and strings are
// scene objects outside the canvas, so opening or closing a menu panel doesn't switch them off.
void AddBackdrop(Scene& scene) {
    scene.engine().renderSettings().skybox = engine::Material::Make("Home_Sky", "sky/sky_1.png");
    GameObject& camera = scene.CreateObject("Main Camera");
    camera.AddComponent<engine::Camera>();
    camera.transform().SetPosition({0.0f, 1.0f, -10.0f});
    // A few kites drift on their strings behind the menu.
    const struct {
        // The number picks the picture and makes the object names unique, so no two rows should
        // share one. sway is how far the drift reaches to each side, and period is the length of
        // one full loop.
        int kite;
        glm::vec3 at;
        float sway;
        float period;
    } kFlyers[] = {{3, {-10.0f, 3.0f, 10.0f}, 1.2f, 5.0f},
                   {17, {10.5f, 5.5f, 13.0f}, 1.6f, 6.5f},
                   {42, {-2.5f, 9.0f, 22.0f}, 2.0f, 8.0f}};
    for (const auto& flyer : kFlyers) {
        GameObject& kite = scene.CreateObject("Flying_Kite_" + std::to_string(flyer.kite));
        kite.transform().SetPosition(flyer.at);
        auto* look = kite.AddComponent<engine::Renderer>();
        look->shape = engine::Renderer::Shape::Diamond;
        look->size = {3.0f, 3.6f};
        look->SetMaterial(engine::Material::Make("Flyer", KitePicture(flyer.kite)));
        engine::Animation::Clip drift;
        drift.loop = true;
        const float p = flyer.period;
        // Five keys a quarter of a period apart. The first and last are equal, so the loop closes
        // without a jump. For kite 3, with sway 1.2 and period 5, the drift is at x 1.2 at time
        // 1.25, back at 0 at 2.5 and at -1.2 at 3.75, leaning the opposite way on each side.
        drift.keys = {{0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
                      {p * 0.25f, {flyer.sway, 0.6f, 0.0f}, {0.0f, 0.0f, -12.0f}},
                      {p * 0.5f, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
                      {p * 0.75f, {-flyer.sway, 0.5f, 0.0f}, {0.0f, 0.0f, 12.0f}},
                      {p, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
        auto* animation = kite.AddComponent<engine::Animation>();
        animation->AddClip("Drift", drift);
        animation->Play("Drift");

        // The string is an object of its own, not a child of the kite, so the kite's animation
        // doesn't carry it along. KiteTether gets the kite, the line and a ground point, the two
        // ends the string runs between.
        GameObject& string = scene.CreateObject("Flying_String_" + std::to_string(flyer.kite));
        auto* line = string.AddComponent<engine::LineRenderer>();
        line->material = engine::Material::WithShader("Sprites/Default");
        line->startWidth = line->endWidth = 0.04f;
        line->startColor = line->endColor = {0.15f, 0.1f, 0.2f, 0.9f};
        auto* tether = string.AddComponent<game::KiteTether>();
        tether->Kite = &kite;
        tether->Line = line;
        // The lower end lies far below the camera and is pulled in toward the middle: kite 3 at x
        // -10, z 10 gets its ground point at x -4, y -14, z 6.
        tether->Ground = {flyer.at.x * 0.4f, -14.0f, flyer.at.z - 4.0f};
    }
}

// Creates a particle burst in canvas units, on a small widget that gives it its position. Nothing
// starts it here: callers store the returned system in a controller's field, and may tune it
// first, as AddWheel does with the count.
engine::ParticleSystem& AddBurst(Scene& scene, GameObject* parent, const std::string& name, glm::vec2 at) {
    GameObject& object = scene.CreateObject(name, parent);
    auto* anchor = object.AddComponent<engine::Widget>();
    anchor->position = at;
    anchor->size = {10.0f, 10.0f};
    auto* burst = object.AddComponent<engine::ParticleSystem>();
    burst->uiSpace = true;
    burst->burstCount = 60;
    burst->speed = 520.0f;
    burst->gravity = 700.0f;
    burst->size = 16.0f;
    burst->colors = {ui::kGold, kSaffron, kMagenta, ui::kWhite};
    return *burst;
}

// Builds a coin counter and returns its text, not the bar, because the text is what the
// controllers keep. The home panel, the garage and the wheel each have one of their own, so a
// change in coins concerns three separate texts.
engine::Text& AddCoinBar(Scene& scene, GameObject* parent, const std::string& name, const ui::Place& place) {
    engine::Image& bar = ui::Picture(scene, parent, name, "ui/panel.png", place);
    ui::Picture(scene, &bar.gameObject(), name + "_Coin", "ui/coin.png",
                ui::Hang({0.0f, 0.5f}, {12.0f, 0.0f}, {56.0f, 56.0f}));
    // The 84 is the coin's inset of 12, its width of 56 and the text's own inset of 16. A bar 300
    // wide leaves 216 for the number, which then starts where the coin ends.
    return ui::Label(scene, &bar.gameObject(), name + "_Text", "0",
                     ui::Hang({1.0f, 0.5f}, {-16.0f, 0.0f}, {place.size.x - 84.0f, place.size.y}), 44.0f, ui::kGold);
}

// Pointers shared by the build steps; the struct owns none of them. They start null and are filled
// in by BuildHome, except homePanel, which AddHomePanel sets. The struct is a local of BuildHome,
// so a callback has to capture the pointers it needs and not the struct itself.
struct HomeParts {
    game::HomeScreen* home = nullptr;
    game::Welcome_Bonus_FREE* bonus = nullptr;
    game::FortuneWheelManager* wheel = nullptr;
    game::ShareApp_Rate_MoreGame* links = nullptr;
    game::PrivacyChoice* privacy = nullptr;
    game::AD_Function_Call* adCalls = nullptr;
    GameObject* canvas = nullptr;
    GameObject* homePanel = nullptr;
    GameObject* garage = nullptr;
    GameObject* wheelPanel = nullptr;
};

// Builds the main panel and sets parts.homePanel, which the garage, the wheel and the side buttons
// read later. It needs parts.canvas and parts.home, and also parts.garage for the button that
// opens it.
void AddHomePanel(Scene& scene, HomeParts& parts) {
    game::HomeScreen* home = parts.home;
    GameObject& panel = ui::Group(scene, parts.canvas, "Home_Panel");
    parts.homePanel = &panel;
    home->HomeScree_Pannel = &panel;
    // Narrow enough to clear the level plate on the left in a 4:3 window too.
    ui::Picture(scene, &panel, "Logo", "ui/logo.png", ui::Hang({0.5f, 0.0f}, {0.0f, 30.0f}, {580.0f, 242.0f}));
    home->TotalCoin_TXT = &AddCoinBar(scene, &panel, "Coins", ui::Hang({1.0f, 0.0f}, {-40.0f, 40.0f}, {300.0f, 80.0f}));
    engine::Text& credit = ui::Label(scene, &panel, "Coin_Credit", "",
                                     ui::Hang({1.0f, 0.0f}, {-40.0f, 128.0f}, {300.0f, 60.0f}), 48.0f, ui::kGold);
    // The credit line starts hidden; HomeScreen gets the text and with it the means to show it.
    credit.gameObject().SetActive(false);
    home->Money_GET_Animation_TXT = &credit;

    engine::Image& stats =
        ui::Picture(scene, &panel, "Stats", "ui/panel.png", ui::Hang({0.0f, 0.0f}, {40.0f, 40.0f}, {380.0f, 170.0f}));
    home->Current_Level_TXT = &ui::Label(scene, &stats.gameObject(), "Level_Text", "LEVEL - 1",
                                         ui::Hang({0.5f, 0.0f}, {0.0f, 18.0f}, {360.0f, 64.0f}), 48.0f, ui::kGold);
    ui::Picture(scene, &stats.gameObject(), "Cut_Icon", "ui/star.png",
                ui::Hang({0.0f, 1.0f}, {40.0f, -22.0f}, {56.0f, 56.0f}));
    ui::Label(scene, &stats.gameObject(), "Cut_Caption", "KITES CUT",
              ui::Hang({0.0f, 1.0f}, {104.0f, -22.0f}, {170.0f, 56.0f}), 30.0f);
    home->CutKite_Score_TXT = &ui::Label(scene, &stats.gameObject(), "Cut_Score", "0",
                                         ui::Hang({1.0f, 1.0f}, {-24.0f, -22.0f}, {100.0f, 56.0f}), 44.0f);

    MenuButton(scene, &panel, "Play_Button", "ui/button.png", ui::Hang({0.5f, 1.0f}, {0.0f, -340.0f}, {460.0f, 150.0f}),
               kGreen, "PLAY", "ui/icon_play.png", On(home, [](game::HomeScreen& h) { h.BT_PlayClick(); }));
    // The three buttons of this row are centred at x -360, 0 and 360 with widths of 340, 300 and
    // 340. That leaves gaps of 40, for example from -190 to -150, so widening one means moving its
    // neighbours.
    MenuButton(scene, &panel, "Mode1_Button", "ui/button.png",
               ui::Hang({0.5f, 1.0f}, {-360.0f, -kRowAboveBanners}, {340.0f, 110.0f}), kTeal, "CLASSIC", "",
               On(home, [](game::HomeScreen& h) { h.Mode1(); }));
    MenuButton(scene, &panel, "Mode2_Button", "ui/button.png",
               ui::Hang({0.5f, 1.0f}, {360.0f, -kRowAboveBanners}, {340.0f, 110.0f}), kMagenta, "FESTIVAL", "",
               On(home, [](game::HomeScreen& h) { h.Mode2(); }));
    // One press does three things: it tells HomeScreen that the garage opens, shows the garage and
    // hides this panel. Show takes the garage pointer now, while the button is built, so the
    // garage group has to exist already even though its contents come later.
    MenuButton(scene, &panel, "Garage_Button", "ui/button.png",
               ui::Hang({0.5f, 1.0f}, {0.0f, -kRowAboveBanners}, {300.0f, 110.0f}), kSaffron, "KITES", "",
               Both(On(home, [](game::HomeScreen& h) { h.HomeScreen_To_KiteSELECT_Click(); }),
                    Both(Show(parts.garage, true), Show(&panel, false))));
}

// Adds the round buttons at both edges of the home panel. It runs after the dialogs are built
// because it needs the finished settings and bonus dialogs as targets. The buttons are children of
// the home panel, so they disappear with it when the garage or the wheel opens.
void AddSideButtons(Scene& scene, HomeParts& parts, GameObject* settings, GameObject* bonusPanel) {
    GameObject* panel = parts.homePanel;
    // The four buttons on the left sit 140 apart, at y -110, 30, 170 and 310, which leaves 20
    // between them at this size. A larger size needs wider steps.
    const float size = 120.0f;
    // Left: settings and the store links; right: the gift and the wheel.
    MenuButton(scene, panel, "Settings_Button", "ui/button_round.png",
               ui::Hang({0.0f, 0.5f}, {40.0f, -110.0f}, {size, size}), kTeal, "", "ui/icon_settings.png",
               Open(settings));
    MenuButton(scene, panel, "Share_Button", "ui/button_round.png",
               ui::Hang({0.0f, 0.5f}, {40.0f, 30.0f}, {size, size}), kMagenta, "", "ui/icon_share.png",
               On(parts.links, [](game::ShareApp_Rate_MoreGame& l) { l.BT_shareText_URL(); }));
    MenuButton(scene, panel, "Rate_Button", "ui/button_round.png",
               ui::Hang({0.0f, 0.5f}, {40.0f, 170.0f}, {size, size}), kSaffron, "", "ui/icon_rate.png",
               On(parts.links, [](game::ShareApp_Rate_MoreGame& l) { l.BT_RateUS(); }));
    MenuButton(scene, panel, "More_Button", "ui/button_round.png",
               ui::Hang({0.0f, 0.5f}, {40.0f, 310.0f}, {size, size}), kGreen, "", "ui/icon_more.png",
               On(parts.links, [](game::ShareApp_Rate_MoreGame& l) { l.BT_MoreGame(); }));
    MenuButton(scene, panel, "Bonus_Button", "ui/button_round.png",
               ui::Hang({1.0f, 0.5f}, {-40.0f, -60.0f}, {150.0f, 150.0f}), kRed, "", "ui/icon_gift.png",
               Open(bonusPanel));
    // The wheel takes the place of the home panel, whereas the settings and bonus buttons open a
    // dialog and leave the panel active. The wheel's back button makes the reverse swap.
    MenuButton(scene, panel, "Wheel_Button", "ui/button_round.png",
               ui::Hang({1.0f, 0.5f}, {-40.0f, 120.0f}, {150.0f, 150.0f}), ui::kGold, "", "ui/wheel.png",
               Both(Show(parts.wheelPanel, true), Show(panel, false)));
    ui::Label(scene, panel, "Bonus_Caption", "BONUS", ui::Hang({1.0f, 0.5f}, {-40.0f, 30.0f}, {150.0f, 40.0f}), 30.0f);
    ui::Label(scene, panel, "Wheel_Caption", "SPIN", ui::Hang({1.0f, 0.5f}, {-40.0f, 210.0f}, {150.0f, 40.0f}), 30.0f);
    // A rewarded video for coins; they arrive with the reward, not with the press.
    MenuButton(scene, panel, "Video_Coins_Button", "ui/button_round.png",
               ui::Hang({1.0f, 0.5f}, {-40.0f, -240.0f}, {150.0f, 150.0f}), kMagenta, "", "ui/coin.png",
               On(parts.adCalls, [](game::AD_Function_Call& a) { a.Show_RWD(); }));
    ui::Label(scene, panel, "Video_Coins_Caption", "VIDEO", ui::Hang({1.0f, 0.5f}, {-40.0f, -150.0f}, {150.0f, 40.0f}),
              30.0f);
}

// Fills the garage group that BuildHome has already created and hidden. The widgets here hold
// starting values, and HomeScreen gets a reference to each one that depends on the chosen kite.
void AddGarage(Scene& scene, HomeParts& parts) {
    game::HomeScreen* home = parts.home;
    GameObject& garage = *parts.garage;
    ui::Label(scene, &garage, "Garage_Title", "KITE GARAGE", ui::Hang({0.5f, 0.0f}, {0.0f, 40.0f}, {800.0f, 100.0f}),
              80.0f, ui::kGold);
    home->TotalCoin_TXT2 =
        &AddCoinBar(scene, &garage, "Garage_Coins", ui::Hang({1.0f, 0.0f}, {-40.0f, 40.0f}, {300.0f, 80.0f}));
    // Reverses the swap made by the KITES button. Both halves are needed: with the first alone, no
    // panel would be left on the canvas.
    MenuButton(scene, &garage, "Garage_Home_Button", "ui/button_round.png",
               ui::Hang({0.0f, 0.0f}, {40.0f, 40.0f}, {120.0f, 120.0f}), kTeal, "", "ui/icon_home.png",
               Both(Show(&garage, false), Show(parts.homePanel, true)));

    engine::Image& frame = ui::Picture(scene, &garage, "Kite_Frame", "ui/panel.png",
                                       ui::Hang({0.5f, 0.5f}, {0.0f, -30.0f}, {560.0f, 560.0f}));
    auto* shown = scene.CreateObject("Kite_Preview", &frame.gameObject()).AddComponent<engine::RawImage>();
    shown->size = {420.0f, 420.0f};
    shown->texture = KitePicture(1);
    // Kite2 is the large preview in the middle, next to the arrows. The similarly named Kite, set
    // further down, is the small picture under the "FLYING" caption in the corner; swapping the
    // two would show the browsed kite as the one flown.
    home->Kite2 = shown;
    home->Lock_Icon = &ui::Picture(scene, &frame.gameObject(), "Lock_Icon", "ui/icon_lock.png",
                                   ui::Hang({1.0f, 0.0f}, {-20.0f, 20.0f}, {96.0f, 96.0f}))
                           .gameObject();
    home->Kite_Name_TXT = &ui::Label(scene, &frame.gameObject(), "Kite_Name", "",
                                     ui::Hang({0.5f, 0.0f}, {0.0f, 12.0f}, {520.0f, 60.0f}), 48.0f, ui::kGold);
    home->Current_Total_Kite_TXT = &ui::Label(scene, &frame.gameObject(), "Kite_Counter", "1/60",
                                              ui::Hang({0.5f, 1.0f}, {0.0f, -12.0f}, {300.0f, 60.0f}), 44.0f);

    // The arrows only call HomeScreen, and which kite comes next, also at either end of the list,
    // is decided there. The buttons themselves are handed over too, as K_PREV and K_NXT.
    engine::Button& prev = MenuButton(scene, &garage, "Kite_Prev_Button", "ui/button_round.png",
                                      ui::Hang({0.5f, 0.5f}, {-420.0f, -30.0f}, {140.0f, 140.0f}), kSaffron, "",
                                      "ui/icon_next.png", On(home, [](game::HomeScreen& h) { h.Kite_Prev(); }));
    // The same arrow, turned to point back.
    for (GameObject* child : prev.gameObject().children()) child->transform().SetLocalEulerAngles({0.0f, 0.0f, 180.0f});
    home->K_PREV = &prev;
    home->K_NXT = &MenuButton(scene, &garage, "Kite_Next_Button", "ui/button_round.png",
                              ui::Hang({0.5f, 0.5f}, {420.0f, -30.0f}, {140.0f, 140.0f}), kSaffron, "",
                              "ui/icon_next.png", On(home, [](game::HomeScreen& h) { h.Kite_Next(); }));

    // The buy control carries the price; the select control replaces it for owned kites.
    engine::Button& buy = MenuButton(scene, &garage, "Kite_Buy_Button", "ui/button.png",
                                     ui::Hang({0.5f, 1.0f}, {0.0f, -(kAboveBanners + 77.0f)}, {420.0f, 130.0f}),
                                     kSaffron, "", "", On(home, [](game::HomeScreen& h) { h.Kite_Buy_Button(); }));
    // The reference is to the whole button. Its coin and price are children, so hiding the button
    // takes them along.
    home->Kite_Buy_Obj = &buy.gameObject();
    ui::Picture(scene, &buy.gameObject(), "Kite_Price_Coin", "ui/coin.png",
                ui::Hang({0.0f, 0.5f}, {40.0f, 0.0f}, {84.0f, 84.0f}));
    home->Kite_Buy_Price_TXT = &ui::Label(scene, &buy.gameObject(), "Kite_Price", "0",
                                          ui::Hang({0.5f, 0.5f}, {40.0f, 0.0f}, {300.0f, 120.0f}), 56.0f);
    // Same place and size as the buy button, 50 + 48 + 77 = 175 units up from the bottom edge. The
    // two must not be active together, so HomeScreen holds a reference to each.
    home->Main_NEXT_BT = &MenuButton(scene, &garage, "Kite_Select_Button", "ui/button.png",
                                     ui::Hang({0.5f, 1.0f}, {0.0f, -(kAboveBanners + 77.0f)}, {420.0f, 130.0f}), kGreen,
                                     "SELECT", "", On(home, [](game::HomeScreen& h) { h.Kite_SELECT_And_Next(); }))
                              .gameObject();

    engine::Image& badge =
        ui::Picture(scene, &garage, "Flying_Badge", "",
                    ui::Hang({0.5f, 1.0f}, {0.0f, -(kAboveBanners + 77.0f)}, {420.0f, 130.0f}), kBadgeBlue);
    ui::Label(scene, &badge.gameObject(), "Flying_Badge_Text", "FLYING",
              ui::Hang({0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 120.0f}), 56.0f, ui::kGold);
    // The badge is the third thing in the spot of the buy and select buttons. It alone starts
    // hidden here; the other two are built active, and the choice among the three is made through
    // the references given to HomeScreen.
    badge.gameObject().SetActive(false);
    home->Flying_Badge = &badge.gameObject();

    engine::Image& selected = ui::Picture(scene, &garage, "Selected_Frame", "ui/panel.png",
                                          ui::Hang({1.0f, 1.0f}, {-60.0f, -60.0f}, {260.0f, 300.0f}));
    ui::Label(scene, &selected.gameObject(), "Selected_Caption", "FLYING",
              ui::Hang({0.5f, 0.0f}, {0.0f, 12.0f}, {240.0f, 50.0f}), 36.0f, ui::kGold);
    auto* flying = scene.CreateObject("Selected_Kite", &selected.gameObject()).AddComponent<engine::RawImage>();
    flying->position = {0.0f, 24.0f};
    flying->size = {190.0f, 190.0f};
    // Both pictures start with kite 1, the first entry of the list that BuildHome fills.
    flying->texture = KitePicture(1);
    home->Kite = flying;
    home->BUY_Particle = &AddBurst(scene, &frame.gameObject(), "Buy_Burst", {0.0f, 0.0f});
}

// Asks before coins are spent. The garage's buy button doesn't open this dialog itself but calls
// Kite_Buy_Button, so HomeScreen can decide whether to ask and can fill in the question first.
void AddBuyDialog(Scene& scene, HomeParts& parts) {
    game::HomeScreen* home = parts.home;
    GameObject* body = nullptr;
    GameObject& dialog = Dialog(scene, parts.canvas, "Buy_Confirm_Dialog", {760.0f, 460.0f}, "BUY KITE?", &body);
    home->Buy_Conf_Dialog = &dialog;
    home->Buy_Question_TXT = &ui::Label(scene, body, "Buy_Question", "Buy this kite?",
                                        ui::Hang({0.5f, 0.5f}, {0.0f, -30.0f}, {680.0f, 120.0f}), 44.0f);
    // YES calls the purchase and also closes the dialog, so Kite_Buy_YES has no need to hide it.
    MenuButton(scene, body, "Buy_Yes_Button", "ui/button.png",
               ui::Hang({0.5f, 1.0f}, {-170.0f, -40.0f}, {280.0f, 110.0f}), kGreen, "YES", "",
               Both(On(home, [](game::HomeScreen& h) { h.Kite_Buy_YES(); }), Show(&dialog, false)));
    // NO merely hides the dialog. HomeScreen isn't told, so it must not count on hearing about a
    // refusal.
    MenuButton(scene, body, "Buy_No_Button", "ui/button.png",
               ui::Hang({0.5f, 1.0f}, {170.0f, -40.0f}, {280.0f, 110.0f}), kRed, "NO", "", Show(&dialog, false));
}

// Builds the settings dialog and returns it, because two later steps need it: AddHowToPlay puts a
// button inside, and AddSideButtons opens it from the gear.
GameObject& AddSettings(Scene& scene, HomeParts& parts) {
    game::HomeScreen* home = parts.home;
    GameObject* body = nullptr;
    GameObject& dialog = Dialog(scene, parts.canvas, "Settings_Dialog", {820.0f, 720.0f}, "SETTINGS", &body);
    home->Setting_Dialog = &dialog;
    ui::Picture(scene, body, "Volume_Icon", "ui/icon_sound.png",
                ui::Hang({0.0f, 0.5f}, {60.0f, -130.0f}, {90.0f, 90.0f}));
    // The slider draws its own track and fill, so its look follows its value.
    auto* slider = scene.CreateObject("Volume_Slider", body).AddComponent<engine::Slider>();
    slider->anchor = slider->pivot = {0.0f, 0.5f};
    slider->position = {180.0f, -130.0f};
    slider->size = {560.0f, 40.0f};
    // The callback keeps an engine::Ref and checks it at each call, so a slider event after the
    // screen is gone does nothing. The new value isn't passed on, since Sound_Volume takes no
    // argument.
    slider->onValueChanged.push_back([h = engine::Ref<game::HomeScreen>(home)](float) {
        if (auto* screen = h.get()) screen->Sound_Volume();
    });
    home->Volume_Slider = slider;

    engine::Button& vibrate = MenuButton(scene, body, "Vibration_Button", "ui/button.png",
                                         ui::Hang({0.0f, 0.5f}, {60.0f, 0.0f}, {300.0f, 110.0f}), kSaffron, "", "",
                                         On(home, [](game::HomeScreen& h) { h.Vibration_On_OFF(); }));
    ui::Picture(scene, &vibrate.gameObject(), "Vibration_Icon", "ui/icon_vibrate.png",
                ui::Hang({0.0f, 0.5f}, {20.0f, 0.0f}, {80.0f, 80.0f}));
    // Both faces are built on the one button, whose own caption is empty. HomeScreen gets both
    // references so that it can show the face that matches the current setting.
    home->Vibrate_ON = &ui::ToggleFace(vibrate, "Vibrate_On", "ON", ui::kToggleOn);
    home->Vibrate_Off = &ui::ToggleFace(vibrate, "Vibrate_Off", "OFF", ui::kToggleOff);
    // Goes through the PrivacyChoice controller and not to the card directly, because the card is
    // built after this dialog.
    MenuButton(scene, body, "Settings_Privacy_Button", "ui/button.png",
               ui::Hang({1.0f, 0.5f}, {-60.0f, 0.0f}, {300.0f, 110.0f}), kTeal, "PRIVACY", "",
               On(parts.privacy, [](game::PrivacyChoice& p) { p.BT_Open(); }));
    MenuButton(scene, body, "Settings_Close_Button", "ui/button.png",
               ui::Hang({0.5f, 1.0f}, {0.0f, -40.0f}, {280.0f, 100.0f}), kGreen, "DONE", "", Show(&dialog, false));
    return dialog;
}

// A yes/no line of the privacy card: its caption on the left, a toggle showing ON or OFF on the right.
void AddPrivacyToggle(Scene& scene, GameObject* body, const std::string& name, const std::string& caption, float y,
                      std::function<void()> onClick, engine::Ref<GameObject>& on, engine::Ref<GameObject>& off) {
    ui::Label(scene, body, name + "_Caption", caption, ui::Hang({0.0f, 0.5f}, {60.0f, y}, {520.0f, 90.0f}), 40.0f);
    engine::Button& toggle =
        MenuButton(scene, body, name + "_Button", "ui/button.png",
                   ui::Hang({1.0f, 0.5f}, {-60.0f, y}, {220.0f, 100.0f}), kSaffron, "", "", std::move(onClick));
    // on and off are the controller's own fields, passed in by reference, so these assignments
    // connect the two faces to PrivacyChoice. Swapped arguments would compile and show the
    // opposite of the player's choice.
    on = &ui::ToggleFace(toggle, name + "_On", "YES", ui::kToggleOn);
    off = &ui::ToggleFace(toggle, name + "_Off", "NO", ui::kToggleOff);
}

// Builds the consent card and sets up PrivacyChoice. The first-run flag comes from the same call
// that AddAnalyticsSender uses, so the card and the analytics sender agree on whether an answer is
// asked for.
void AddPrivacyCard(Scene& scene, HomeParts& parts) {
    game::PrivacyChoice* privacy = parts.privacy;
    privacy->Ask_On_First_Run = AskConsentOnFirstRun();
    privacy->Policy_URL = PrivacyPolicyUrl();
    GameObject* body = nullptr;
    GameObject& dialog = Dialog(scene, parts.canvas, "Privacy_Dialog", {900.0f, 620.0f}, "PRIVACY", &body);
    privacy->Card = &dialog;
    AddPrivacyToggle(scene, body, "Privacy_Ads", "Personalised ads", -110.0f,
                     On(privacy, [](game::PrivacyChoice& p) { p.BT_Toggle_Ads(); }), privacy->Ads_ON, privacy->Ads_OFF);
    AddPrivacyToggle(scene, body, "Privacy_Analytics", "Analytics", 10.0f,
                     On(privacy, [](game::PrivacyChoice& p) { p.BT_Toggle_Analytics(); }), privacy->Analytics_ON,
                     privacy->Analytics_OFF);
    MenuButton(scene, body, "Privacy_Policy_Button", "ui/button.png",
               ui::Hang({0.0f, 1.0f}, {60.0f, -40.0f}, {360.0f, 100.0f}), kTeal, "POLICY", "",
               On(privacy, [](game::PrivacyChoice& p) { p.BT_Privacy_Policy(); }));
    // Unlike the other dialogs' closing buttons, this one doesn't hide its dialog here. Closing
    // the card is left to BT_Done, so that the answers and the closing are handled in one place.
    MenuButton(scene, body, "Privacy_Done_Button", "ui/button.png",
               ui::Hang({1.0f, 1.0f}, {-60.0f, -40.0f}, {280.0f, 100.0f}), kGreen, "DONE", "",
               On(privacy, [](game::PrivacyChoice& p) { p.BT_Done(); }));
}

// A message with one or two answers.
GameObject& AddQuestion(Scene& scene, GameObject* canvas, const std::string& name, const std::string& title,
                        const std::string& message, const std::string& yes, std::function<void()> onYes,
                        const std::string& no, glm::vec2 size = {900.0f, 520.0f}) {
    // The button names made below, the dialog's name plus _Yes or _No, are what AddKeys looks up.
    // Renaming a dialog or a suffix means changing that table too.
    GameObject* body = nullptr;
    GameObject& dialog = Dialog(scene, canvas, name, size, title, &body);
    // The message gets the panel's size less 80 across and 320 down, the room for the title and
    // the buttons. The default 900 by 520 leaves 820 by 200; a longer message needs a taller
    // dialog, as the welcome card has.
    ui::Label(scene, body, name + "_Message", message,
              ui::Hang({0.5f, 0.5f}, {0.0f, -20.0f}, {size.x - 80.0f, size.y - 320.0f}), 40.0f);
    // An empty no means a dialog with a single answer, which then sits in the middle. With two
    // answers the buttons, 300 wide at -180 and 180, stand 60 apart.
    const float yesX = no.empty() ? 0.0f : -180.0f;
    // Every answer closes the dialog. A null onYes is allowed and makes the yes button do just
    // that; without the test, Both would be given an empty function.
    MenuButton(scene, body, name + "_Yes", "ui/button.png", ui::Hang({0.5f, 1.0f}, {yesX, -40.0f}, {300.0f, 110.0f}),
               kGreen, yes, "", onYes ? Both(onYes, Show(&dialog, false)) : Show(&dialog, false));
    if (!no.empty())
        MenuButton(scene, body, name + "_No", "ui/button.png",
                   ui::Hang({0.5f, 1.0f}, {180.0f, -40.0f}, {300.0f, 110.0f}), kRed, no, "", Show(&dialog, false));
    return dialog;
}

// Builds the dialogs that fit the plain question layout and stores each in HomeScreen. It has to
// run before AddWheel, which reads WatchVideo_Dialog back from there.
void AddDialogs(Scene& scene, HomeParts& parts) {
    game::HomeScreen* home = parts.home;
    // On the very first start the daily bonus waits until this card is closed.
    home->Info_Dialog = &AddQuestion(scene, parts.canvas, "Info_Dialog", "WELCOME!",
                                     "Steer with the stick.\nLet out string\nwith the slider.\n"
                                     "When strings cross,\ntap PATCH fast\nto cut the rival kite!",
                                     "LET'S FLY", nullptr, "", {620.0f, 740.0f});
    home->Quit_Dialog = &AddQuestion(scene, parts.canvas, "Quit_Dialog", "QUIT?", "Leave the kite festival?", "YES",
                                     On(home, [](game::HomeScreen& h) { h.BT_Quit(); }), "NO");
    home->Rate_Dialog = &AddQuestion(scene, parts.canvas, "Rate_Dialog", "ENJOYING KITE DUEL?",
                                     "A few stars help\nother kite flyers find us.", "RATE",
                                     On(parts.links, [](game::ShareApp_Rate_MoreGame& l) { l.BT_RateUS(); }), "LATER");
    home->WatchVideo_Dialog =
        &AddQuestion(scene, parts.canvas, "WatchVideo_Dialog", "FREE SPIN",
                     "Watch a short video\nto earn a free spin of the wheel.", "WATCH",
                     // Marks the video as a free-spin one, then asks for it as the wheel's.
                     Both(On(parts.wheel, [](game::FortuneWheelManager& w) { w.WatchVideo_FreeSpin(); }),
                          [] {
                              // The ads manager is looked up at the press and not while the scene
                              // is built, so the button uses whichever instance is current. With
                              // none there, no video is requested and the dialog still closes.
                              if (auto* ads = game::AIO_Ads_Manager::instance) ads->ShowRewardedForFreeSpin();
                          }),
                     "CLOSE");
}

// How to play, on a card from the settings that can be read again at any time.
void AddHowToPlay(Scene& scene, HomeParts& parts, GameObject& settings) {
    // The card opens on top of the settings, which are not hidden, so closing it brings the player
    // back to them.
    GameObject& card = AddQuestion(scene, parts.canvas, "How_To_Play", "HOW TO PLAY",
                                   "Let out string with the slider\non the right.\n"
                                   "Steer with the stick on the left,\nacross a rival's string.\n"
                                   "When the strings cross, tap PATCH\nfast: 4 taps cut the rival,\n"
                                   "fewer and your kite is cut.\n"
                                   "Arrows at the edge point\nto rivals out of sight.",
                                   "GOT IT", nullptr, "", {1000.0f, 900.0f});
    GameObject* body = nullptr;
    // Dialog returns the outer object, so the inner panel has to be found again by its name. The
    // text depends on the name that AddSettings gives the dialog: renaming it there without
    // changing it here would leave body null.
    for (GameObject* child : settings.children())
        if (child->name() == "Settings_Dialog_Panel") body = child;
    // At y 125 the button lies between the row with vibration and privacy, at y 0, and the DONE
    // button at the bottom edge.
    MenuButton(scene, body, "How_To_Play_Button", "ui/button.png",
               ui::Hang({0.5f, 0.5f}, {0.0f, 125.0f}, {340.0f, 110.0f}), kTeal, "HOW TO PLAY", "", Show(&card, true));
}

// Builds the daily bonus dialog with one tile per day of the cycle. Two controllers refer to it:
// HomeScreen as DailyBonus_Pannel and Welcome_Bonus_FREE as DailyReward_Canvas.
GameObject& AddDailyBonus(Scene& scene, HomeParts& parts) {
    game::Welcome_Bonus_FREE* bonus = parts.bonus;
    GameObject* body = nullptr;
    GameObject& dialog = Dialog(scene, parts.canvas, "DailyBonus_Panel", {1180.0f, 740.0f}, "DAILY BONUS", &body);
    parts.home->DailyBonus_Pannel = &dialog;
    bonus->DailyReward_Canvas = &dialog;
    for (int day = 1; day <= game::Welcome_Bonus_FREE::kCycleDays; ++day) {
        // Places the tiles 155 apart, so that widths of 140 leave gaps of 15. Day 1 is at -465,
        // day 4 at 0 and day 7 at 465, which centres a row of seven; another cycle length needs
        // another starting value.
        const float x = -465.0f + 155.0f * float(day - 1);
        engine::Image& tile =
            Panel(scene, body, "Day_" + std::to_string(day), ui::Hang({0.5f, 0.5f}, {x, -110.0f}, {140.0f, 190.0f}));
        const std::string name = "Day_" + std::to_string(day);
        // Labels, amounts and marks are appended once per day each, so entry day - 1 of all three
        // lists belongs to the same tile. Skipping one of them for a day would shift the rest of
        // that list.
        bonus->Day_Labels.push_back(&ui::Label(scene, &tile.gameObject(), name + "_Label", "DAY " + std::to_string(day),
                                               ui::Hang({0.5f, 0.0f}, {0.0f, 10.0f}, {134.0f, 50.0f}), 32.0f));
        ui::Picture(scene, &tile.gameObject(), name + "_Gift", "ui/icon_gift.png",
                    ui::Hang({0.5f, 0.5f}, {0.0f, 0.0f}, {76.0f, 76.0f}));
        bonus->Day_Amounts.push_back(&ui::Label(scene, &tile.gameObject(), name + "_Amount", "",
                                                ui::Hang({0.5f, 1.0f}, {0.0f, -12.0f}, {134.0f, 44.0f}), 26.0f));
        bonus->Day_Marks.push_back(&tile);
    }
    ui::Picture(scene, body, "Bonus_Coin", "ui/coin.png", ui::Hang({0.5f, 0.5f}, {-130.0f, 110.0f}, {100.0f, 100.0f}));
    bonus->Reward_Value_TXT = &ui::Label(scene, body, "Bonus_Reward", "0",
                                         ui::Hang({0.5f, 0.5f}, {60.0f, 110.0f}, {300.0f, 110.0f}), 84.0f, ui::kGold);
    // Claiming calls the controller and doesn't hide the dialog here, whereas the X button hides
    // it without telling the controller, so closing claims nothing.
    engine::Button& claim = MenuButton(scene, body, "Bonus_Claim_Button", "ui/button.png",
                                       ui::Hang({0.5f, 1.0f}, {0.0f, -40.0f}, {400.0f, 120.0f}), kGreen, "CLAIM", "",
                                       On(bonus, [](game::Welcome_Bonus_FREE& b) { b.BT_RewardAccept(); }));
    bonus->CLIMB_BT = &claim.gameObject();
    MenuButton(scene, body, "Bonus_Close_Button", "ui/button_round.png",
               ui::Hang({1.0f, 0.0f}, {-20.0f, 20.0f}, {90.0f, 90.0f}), kRed, "X", "", Show(&dialog, false));
    bonus->Coin_Particle = &AddBurst(scene, body, "Bonus_Burst", {0.0f, 110.0f});
    // The sound hangs under the canvas and not under the dialog, so hiding the dialog right after
    // a claim doesn't deactivate its source.
    auto* collect = scene.CreateObject("Bonus_Collect_Sound", parts.canvas).AddComponent<engine::AudioSource>();
    collect->clip = scene.engine().module<engine::Audio>().Clip("sound/collect.wav");
    bonus->Collect_audio = collect;
    return dialog;
}

// Fills the hidden wheel group and connects it to FortuneWheelManager. It needs the home panel for
// the way back and the video dialog for free spins, so both must have been built before.
void AddWheel(Scene& scene, HomeParts& parts) {
    game::FortuneWheelManager* wheel = parts.wheel;
    GameObject& panel = *parts.wheelPanel;
    // The veil is an image on the panel object itself, stretched over the canvas. Its alpha of
    // 0.45 lets the sky show through, and raycastTarget makes it take touches that miss the
    // wheel's own buttons.
    auto* veil = panel.AddComponent<engine::Image>();
    veil->stretch = true;
    veil->color = {0.05f, 0.02f, 0.15f, 0.45f};
    veil->raycastTarget = true;
    ui::Label(scene, &panel, "Wheel_Title", "FORTUNE WHEEL", ui::Hang({0.5f, 0.0f}, {0.0f, 30.0f}, {900.0f, 100.0f}),
              80.0f, ui::kGold);
    wheel->TotalCoin_TXT =
        &AddCoinBar(scene, &panel, "Wheel_Coins", ui::Hang({1.0f, 0.0f}, {-40.0f, 40.0f}, {300.0f, 80.0f}));

    // The disc, its pointer, the burst and the prize callout are all placed at x -300 but are
    // siblings on the panel, so moving the wheel means moving all four. The pointer and the burst
    // have to stay outside the disc, or they would turn with it.
    engine::Image& disc = ui::Picture(scene, &panel, "Wheel_Circle", "ui/wheel.png",
                                      ui::Hang({0.5f, 0.5f}, {-300.0f, 50.0f}, {700.0f, 700.0f}));
    wheel->Circle = &disc.gameObject();
    // The disc is 700 wide, so its radius is 350 and 245 lies well inside the rim. The prize
    // labels below are all created at the centre; the manager gets this radius for spreading them
    // over the sectors.
    wheel->Label_Radius = 245.0f;
    // The labels are children of the disc, so they turn with it. The index is the sector number
    // and has to match the order of the manager's prizes.
    for (int s = 0; s < game::FortuneWheelManager::kSectors; ++s)
        wheel->Prize_Labels[size_t(s)] = &ui::Label(scene, &disc.gameObject(), "Wheel_Prize_" + std::to_string(s), "",
                                                    ui::Hang({0.5f, 0.5f}, {0.0f, 0.0f}, {160.0f, 70.0f}), 54.0f);
    // The pointer stands over the top of the wheel, pointing down at the sector that pays.
    ui::Picture(scene, &panel, "Wheel_Pointer", "ui/wheel_pointer.png",
                ui::Hang({0.5f, 0.5f}, {-300.0f, -330.0f}, {110.0f, 130.0f}));

    GameObject& side = ui::Picture(scene, &panel, "Wheel_Side", "ui/panel.png",
                                   ui::Hang({0.5f, 0.5f}, {420.0f, 50.0f}, {620.0f, 700.0f}))
                           .gameObject();
    ui::Label(scene, &side, "Wheel_Prize_Caption", "PRIZE", ui::Hang({0.5f, 0.0f}, {0.0f, 30.0f}, {560.0f, 60.0f}),
              44.0f);
    wheel->CurrentCoinsText = &ui::Label(scene, &side, "Wheel_Prize_Count", "",
                                         ui::Hang({0.5f, 0.0f}, {0.0f, 90.0f}, {560.0f, 110.0f}), 96.0f, ui::kGold);
    engine::Text& delta = ui::Label(scene, &side, "Wheel_Prize_Delta", "",
                                    ui::Hang({0.5f, 0.0f}, {0.0f, 200.0f}, {560.0f, 70.0f}), 60.0f, kGreen);
    // Hidden at first, like the credit line on the home panel; the manager gets the text and with
    // it the object to show.
    delta.gameObject().SetActive(false);
    wheel->CoinsDeltaText = &delta;
    wheel->Total_SPIN_Text =
        &ui::Label(scene, &side, "Wheel_Spins", "", ui::Hang({0.5f, 0.0f}, {0.0f, 290.0f}, {560.0f, 60.0f}), 44.0f);
    wheel->TurnButton = &MenuButton(scene, &side, "Wheel_Spin_Button", "ui/button.png",
                                    ui::Hang({0.5f, 1.0f}, {0.0f, -190.0f}, {420.0f, 130.0f}), kGreen, "SPIN", "",
                                    On(wheel, [](game::FortuneWheelManager& w) { w.TurnWheel(); }));
    // Reads the dialog that AddDialogs stored in HomeScreen. If this step ran earlier, the pointer
    // would still be null and the button below would have nothing to open.
    GameObject* video = parts.home->WatchVideo_Dialog.get();
    // The button opens the question and starts no video itself; that happens when the player
    // answers WATCH there.
    wheel->WatchVideo_BT = &MenuButton(scene, &side, "Wheel_Video_Button", "ui/button.png",
                                       ui::Hang({0.5f, 1.0f}, {0.0f, -40.0f}, {420.0f, 120.0f}), kMagenta, "FREE SPIN",
                                       "ui/icon_play.png", Open(video));
    // The manager holds the back button's object as well, which lets it take away the way out
    // while that is not wanted.
    wheel->Back_Enable = &MenuButton(scene, &panel, "Wheel_Back_Button", "ui/button_round.png",
                                     ui::Hang({0.0f, 0.0f}, {40.0f, 40.0f}, {120.0f, 120.0f}), kTeal, "",
                                     "ui/icon_home.png", Both(Show(&panel, false), Show(parts.homePanel, true)))
                              .gameObject();
    // The prize is celebrated: coins burst from the pointer and the prize pops up over the wheel.
    engine::ParticleSystem& burst = AddBurst(scene, &panel, "Wheel_Burst", {-300.0f, -290.0f});
    burst.burstCount = 120;
    wheel->Coin_Particle = &burst;
    // The celebration sits on the wheel panel, while the manager it watches is on
    // Home_Controllers. It is therefore inactive whenever the wheel is closed.
    auto* party = panel.AddComponent<game::PrizeCelebration>();
    party->Wheel = wheel;
    engine::Text& callout = ui::Label(scene, &panel, "Wheel_Prize_Callout", "",
                                      ui::Hang({0.5f, 0.5f}, {-300.0f, 50.0f}, {680.0f, 120.0f}), 84.0f, ui::kGold);
    // The callout starts hidden. PrizeCelebration gets it twice, once as the object to switch on
    // and off and once as the text to fill in.
    callout.gameObject().SetActive(false);
    party->Callout = &callout.gameObject();
    party->Callout_Text = &callout;
    engine::Audio& audio = scene.engine().module<engine::Audio>();
    auto* spin = scene.CreateObject("Wheel_Spin_Sound", &panel).AddComponent<engine::AudioSource>();
    spin->clip = audio.Clip("sound/spin.wav");
    // The spin sound repeats until something stops it, so it can cover a turn of any length. The
    // prize sound is left without this setting.
    spin->loop = true;
    wheel->Spin_Audio = spin;
    auto* prize = scene.CreateObject("Wheel_Prize_Sound", &panel).AddComponent<engine::AudioSource>();
    prize->clip = audio.Clip("sound/prize.wav");
    wheel->Spin_Collect_audio = prize;
}

// Keys for the menus: topmost dialogs first, then the panels.
void AddKeys(Scene& scene) {
    using engine::Key;
    // The order of the rows is the priority. Enter and Escape appear many times, and the row for
    // what lies on top has to come first: How To Play opens over the settings, so its rows stand
    // before theirs. A new dialog belongs above whatever it can cover.
    const struct {
        Key key;
        // The name given where the button is built, including the _Yes and _No that AddQuestion
        // appends. The compiler can't check these strings, so a renamed button has to be changed
        // here by hand.
        const char* button;
    } kKeys[] = {
        {Key::Enter, "How_To_Play_Yes"},       {Key::Escape, "How_To_Play_Yes"},
        {Key::Enter, "Bonus_Claim_Button"},    {Key::Escape, "Bonus_Close_Button"},
        {Key::Enter, "Settings_Close_Button"}, {Key::Escape, "Settings_Close_Button"},
        {Key::Enter, "Buy_Yes_Button"},        {Key::Escape, "Buy_No_Button"},
        {Key::Enter, "WatchVideo_Dialog_Yes"}, {Key::Escape, "WatchVideo_Dialog_No"},
        {Key::Enter, "Rate_Dialog_Yes"},       {Key::Escape, "Rate_Dialog_No"},
        {Key::Enter, "Quit_Dialog_Yes"},       {Key::Escape, "Quit_Dialog_No"},
        {Key::Enter, "Info_Dialog_Yes"},       {Key::Escape, "Info_Dialog_Yes"},
        {Key::Enter, "Wheel_Spin_Button"},     {Key::Escape, "Wheel_Back_Button"},
        {Key::Enter, "Kite_Buy_Button"},       {Key::Enter, "Kite_Select_Button"},
        {Key::Left, "Kite_Prev_Button"},       {Key::A, "Kite_Prev_Button"},
        {Key::Right, "Kite_Next_Button"},      {Key::D, "Kite_Next_Button"},
        {Key::Escape, "Garage_Home_Button"},   {Key::Enter, "Play_Button"},
    };
    auto* keys = scene.CreateObject("Menu_Keys").AddComponent<game::KeyShortcuts>();
    // Names are turned into buttons here, once, while the scene is being built. That is why
    // BuildHome calls this step last: a button added afterwards would not be found.
    for (const auto& k : kKeys) keys->Shortcuts.push_back({k.key, ui::ButtonNamed(scene, k.button)});
}

}  // namespace

// Entry point of the scene. It adds the sound, analytics, ad and save notice objects first, then
// the backdrop, the controllers and the canvas, and leaves the home panel as the one active panel
// among home, garage and wheel.
void BuildHome(Scene& scene) {
    AddSoundPlayer(scene);
    AddAnalyticsSender(scene);
    AddAdObjects(scene);
    AddSaveNotice(scene);
    AddBackdrop(scene);
    engine::Audio& audio = scene.engine().module<engine::Audio>();

    HomeParts parts;
    // The controllers live on an object that never hides, so panels can open and close around them.
    GameObject& controllers = scene.CreateObject("Home_Controllers");
    // The controllers are created before any widget because the Add functions write into their
    // fields and bind buttons to them. Until the end of this function many of those fields are
    // still unset.
    parts.home = controllers.AddComponent<game::HomeScreen>();
    parts.bonus = controllers.AddComponent<game::Welcome_Bonus_FREE>();
    parts.wheel = controllers.AddComponent<game::FortuneWheelManager>();
    parts.links = controllers.AddComponent<game::ShareApp_Rate_MoreGame>();
    parts.adCalls = controllers.AddComponent<game::AD_Function_Call>();
    parts.privacy = controllers.AddComponent<game::PrivacyChoice>();
    parts.home->ClickSound = audio.Clip("sound/click.wav");
    parts.home->Buy_Sound = audio.Clip("sound/buy.wav");
    // Pictures, prices and names all run from kite 1 to kKiteCount, so index 0 is kite 1 in each.
    // A change in the count has to reach all three.
    for (int k = 1; k <= kKiteCount; ++k) parts.home->All_Kite.push_back(KitePicture(k));
    parts.home->Kite_Price_Value = KitePrices(kKiteCount);
    parts.home->Kite_Names = KiteNames(kKiteCount);

    parts.canvas = &ui::Group(scene, nullptr, "Canvas");
    // The garage and the home panel refer to each other. Creating the empty group here lets
    // AddHomePanel point at it, and AddGarage can then point back at the home panel; the wheel
    // needs no such step, because its button is added at the end.
    parts.garage = &ui::Group(scene, parts.canvas, "Garage_Panel");
    parts.garage->SetActive(false);
    parts.home->KiteSelect_Pannel = parts.garage;
    AddHomePanel(scene, parts);
    AddGarage(scene, parts);
    parts.wheelPanel = &ui::Group(scene, parts.canvas, "Wheel_Panel");
    parts.wheelPanel->SetActive(false);
    // Must come before AddWheel, which takes the video dialog from HomeScreen.
    AddDialogs(scene, parts);
    AddWheel(scene, parts);
    AddBuyDialog(scene, parts);
    // The settings dialog is kept as a reference because the next step adds a button to it and the
    // side buttons open it.
    GameObject& settings = AddSettings(scene, parts);
    AddHowToPlay(scene, parts, settings);
    AddPrivacyCard(scene, parts);
    GameObject& bonusPanel = AddDailyBonus(scene, parts);
    // Last of the panel steps, once the wheel panel and both dialogs that it opens exist.
    AddSideButtons(scene, parts, &settings, &bonusPanel);
    // Just above the play button, in the open sky, where it covers nothing the player may want to press.
    engine::Text& notice = ui::Label(scene, parts.canvas, "Share_Notice", "",
                                     ui::Hang({0.5f, 1.0f}, {0.0f, -520.0f}, {1000.0f, 70.0f}), 44.0f, ui::kGold);
    // The notice hangs under the canvas, not under the home panel, and starts hidden. The links
    // controller gets both the object and its text.
    notice.gameObject().SetActive(false);
    parts.links->Share_Notice = &notice.gameObject();
    parts.links->Share_Notice_TXT = &notice;
    AddKeys(scene);
}

}  // namespace scenes
