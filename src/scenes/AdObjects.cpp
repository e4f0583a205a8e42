#include "scenes/AdObjects.h"

#include <string>

#include "game/ads/ADS_AppLovin_Manager.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AD_IronSourceAds_Manager.h"
#include "game/ads/AD_OrvoAds_Manager.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "scenes/AdNetworkSettings.h"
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

// Keys and unit ids are build settings with environment overrides (scenes/AdNetworkSettings); unset
// ones keep the networks' public test units and the sandboxes' keys.
void AddAdMob(Scene& scene) {
    auto* admob = scene.CreateObject("ADMOB_ADS").AddComponent<game::ADS_GoogleMobileAdsController>();
    admob->adUnitId_Banner = AdNetworkValue("KITEDUEL_ADMOB_BANNER");
    admob->adUnitId_INST = AdNetworkValue("KITEDUEL_ADMOB_INTERSTITIAL");
    admob->adUnitId_INS_2 = AdNetworkValue("KITEDUEL_ADMOB_INTERSTITIAL_2");
    admob->adUnitId_INS_3 = AdNetworkValue("KITEDUEL_ADMOB_INTERSTITIAL_3");
    admob->adUnitId_RWD_Video = AdNetworkValue("KITEDUEL_ADMOB_REWARDED");
    admob->adUnitId_RWD_INS = AdNetworkValue("KITEDUEL_ADMOB_REWARDED_INTERSTITIAL");
    admob->adUnitId_AppOpen = AdNetworkValue("KITEDUEL_ADMOB_APP_OPEN");
    admob->_adUnitId_NATIVE = AdNetworkValue("KITEDUEL_ADMOB_NATIVE");
    // The developer's own phone gets test ads too.
    if (const std::string device = AdNetworkValue("KITEDUEL_ADMOB_TEST_DEVICE"); !device.empty())
        game::ADS_GoogleMobileAdsController::TestDeviceIds = {"SIMULATOR", device};
}

// The other three networks, each on an object of its own so that a later copy removes only itself.
void AddNetworkAdapters(Scene& scene) {
    auto* max = scene.CreateObject("APPLOVIN_ADS").AddComponent<game::ADS_AppLovin_Manager>();
    max->MaxSdkKey = AdNetworkValue("KITEDUEL_MAX_SDK_KEY");
    max->RewardedInterstitialAdUnitId = AdNetworkValue("KITEDUEL_MAX_REWARDED_INTERSTITIAL");
    max->RewardedAdUnitId = AdNetworkValue("KITEDUEL_MAX_REWARDED");
    max->InterstitialAdUnitId_Last_Extra = AdNetworkValue("KITEDUEL_MAX_INTERSTITIAL");
    max->BannerAdUnitId = AdNetworkValue("KITEDUEL_MAX_BANNER");

    scene.CreateObject("IRONSOURCE_ADS").AddComponent<game::AD_IronSourceAds_Manager>()->appKey =
        AdNetworkValue("KITEDUEL_IRONSOURCE_APP_KEY");

    auto* orvo = scene.CreateObject("ORVO_ADS").AddComponent<game::AD_OrvoAds_Manager>();
    orvo->OrvoAds_gameId = AdNetworkValue("KITEDUEL_ORVO_GAME_ID");
    orvo->_adUnitId = AdNetworkValue("KITEDUEL_ORVO_INTERSTITIAL");
    orvo->_adUnitId_Reward = AdNetworkValue("KITEDUEL_ORVO_REWARDED");
    orvo->BANNER_PLACEMENT = AdNetworkValue("KITEDUEL_ORVO_BANNER");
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
