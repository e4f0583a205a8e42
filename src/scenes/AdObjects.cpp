#include "scenes/AdObjects.h"

#include <string>

#include "game/ads/ADS_AppLovin_Manager.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AD_IronSourceAds_Manager.h"
#include "game/ads/AD_OrvoAds_Manager.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "scenes/HomeWidgets.h"
#include "scenes/UiKit.h"

namespace scenes {

using engine::GameObject;
using engine::Scene;
using namespace home;

namespace {
constexpr const char* kPromotionUrl = "https://play.google.com/store/apps/developer?id=Kite+Duel+Studio";

// The house promotions: another game of the studio, with a button to its store page.
struct Promotion {
    const char* title;
    const char* message;
    const char* picture;
};
constexpr Promotion kPromotions[] = {
    {"MORE KITE GAMES", "Fly by night over\nthe lantern festival!", "kites/kite_07.png"},
    {"FROM OUR STUDIO", "Race your kite\nthrough the monsoon sky!", "kites/kite_12.png"},
};

// A notice in the middle of the screen that takes every touch while it is up.
GameObject& AddNotice(Scene& scene, GameObject& root, const std::string& name, const std::string& title,
                      const std::string& message) {
    GameObject* body = nullptr;
    GameObject& dialog = Dialog(scene, &root, name, {760.0f, 420.0f}, title, &body);
    ui::Label(scene, body, name + "_Message", message, ui::Hang({0.5f, 0.5f}, {0.0f, 30.0f}, {680.0f, 160.0f}), 44.0f);
    return dialog;
}

void AddPromotions(Scene& scene, GameObject& root, game::AIO_Ads_Manager& ads) {
    int number = 0;
    for (const Promotion& p : kPromotions) {
        const std::string name = "Promotion_Panel_" + std::to_string(++number);
        GameObject* body = nullptr;
        GameObject& panel = Dialog(scene, &root, name, {1000.0f, 640.0f}, p.title, &body);
        ui::Picture(scene, body, name + "_Picture", p.picture,
                    ui::Hang({0.5f, 0.5f}, {-250.0f, 10.0f}, {260.0f, 260.0f}));
        ui::Label(scene, body, name + "_Message", p.message, ui::Hang({0.5f, 0.5f}, {150.0f, 10.0f}, {520.0f, 200.0f}),
                  42.0f);
        MenuButton(scene, body, name + "_Play", "ui/button.png",
                   ui::Hang({0.5f, 1.0f}, {0.0f, -40.0f}, {400.0f, 110.0f}), kGreen, "GET IT", "",
                   On(&ads, [](game::AIO_Ads_Manager& a) { a.BT_ADS_CLIK(); }));
        MenuButton(scene, body, name + "_Close", "ui/button_round.png",
                   ui::Hang({1.0f, 0.0f}, {-20.0f, 20.0f}, {90.0f, 90.0f}), kRed, "X", "",
                   [panel = engine::Ref<GameObject>(&panel)] {
                       if (auto* p = panel.get()) p->SetActive(false);
                   });
        ads.ADS_Canvas_Obj.push_back(&panel);
    }
}

// A release build sets its own unit ids (KITEDUEL_ADMOB_* in CMake); an empty one keeps the test unit.
void Use(std::string& field, const char* setting) {
    if (*setting != '\0') field = setting;
}

void AddAdMob(Scene& scene) {
    auto* admob = scene.CreateObject("ADMOB_ADS").AddComponent<game::ADS_GoogleMobileAdsController>();
    Use(admob->adUnitId_Banner, KITEDUEL_ADMOB_BANNER);
    Use(admob->adUnitId_INST, KITEDUEL_ADMOB_INTERSTITIAL);
    Use(admob->adUnitId_INS_2, KITEDUEL_ADMOB_INTERSTITIAL_2);
    Use(admob->adUnitId_INS_3, KITEDUEL_ADMOB_INTERSTITIAL_3);
    Use(admob->adUnitId_RWD_Video, KITEDUEL_ADMOB_REWARDED);
    Use(admob->adUnitId_RWD_INS, KITEDUEL_ADMOB_REWARDED_INTERSTITIAL);
    Use(admob->adUnitId_AppOpen, KITEDUEL_ADMOB_APP_OPEN);
    Use(admob->_adUnitId_NATIVE, KITEDUEL_ADMOB_NATIVE);
    // The developer's own phone gets test ads too.
    if (*KITEDUEL_ADMOB_TEST_DEVICE != '\0')
        game::ADS_GoogleMobileAdsController::TestDeviceIds = {"SIMULATOR", KITEDUEL_ADMOB_TEST_DEVICE};
}

// The other three networks, each on an object of its own so that a later copy removes only itself.
// Keys and unit ids are the desktop sandboxes' test values; a phone build sets its real ones here.
void AddNetworkAdapters(Scene& scene) {
    auto* max = scene.CreateObject("APPLOVIN_ADS").AddComponent<game::ADS_AppLovin_Manager>();
    max->MaxSdkKey = "sandbox0max0sdk0key";
    max->RewardedInterstitialAdUnitId = "5a1c3e9b7d2f4a61";
    max->RewardedAdUnitId = "5a1c3e9b7d2f4a62";
    max->InterstitialAdUnitId_Last_Extra = "5a1c3e9b7d2f4a63";
    max->BannerAdUnitId = "5a1c3e9b7d2f4a64";

    scene.CreateObject("IRONSOURCE_ADS").AddComponent<game::AD_IronSourceAds_Manager>()->appKey = "85460dcd";

    scene.CreateObject("ORVO_ADS").AddComponent<game::AD_OrvoAds_Manager>()->OrvoAds_gameId = "5012345";
}
}  // namespace

void AddAdObjects(Scene& scene) {
    GameObject& root = ui::Group(scene, nullptr, "ADS_MANAGER");
    // The orchestrator first, so that a copy is dark before anything under it wakes.
    auto* ads = root.AddComponent<game::AIO_Ads_Manager>();
    ads->Promotion_URL = kPromotionUrl;

    // The strip behind a network banner at the bottom-right corner.
    GameObject& backdrop = Panel(scene, &root, "Banner_Backdrop", ui::Hang({1.0f, 1.0f}, {0.0f, 0.0f}, {344.0f, 70.0f}),
                                 {0.05f, 0.05f, 0.1f, 0.85f})
                               .gameObject();
    backdrop.SetActive(false);
    ads->Banner_Canvas_Obj = &backdrop;

    AddPromotions(scene, root, *ads);
    ads->ADS_Loading_Dialog =
        &AddNotice(scene, root, "ADS_Loading_Dialog", "AD COMING", "A short ad starts\nin a moment...");
    ads->Pls_Wait_Dialog_2 = &AddNotice(scene, root, "Pls_Wait_Dialog", "PLEASE WAIT", "Getting things ready...");

    AddAdMob(scene);
    AddNetworkAdapters(scene);
}

}  // namespace scenes
