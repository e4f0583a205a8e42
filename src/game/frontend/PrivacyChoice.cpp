/*
 * Each toggle flips a stored "declined" flag, redraws the ON/OFF pairs and hands the choice to
 * whichever ad managers and analytics service exist. While the first-run card is unanswered,
 * analytics is left out of that hand-over until BT_Done.
 */
#include "game/frontend/PrivacyChoice.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/ads/ADS_AppLovin_Manager.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AD_IronSourceAds_Manager.h"
#include "game/ads/AD_OrvoAds_Manager.h"
#include "game/common/Consent.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"
#include "services/Analytics.h"
#include "services/UrlOpener.h"

namespace game {

namespace {
void ShowPair(engine::GameObject* on, engine::GameObject* off, bool value) {
    if (on) on->SetActive(value);
    if (off) off->SetActive(!value);
}
}  // namespace

void PrivacyChoice::Start() {
    ShowChoice();
    // BT_Done stores 1 here, so a card that was raised but never finished with Done leaves the 0
    // in place and is raised again at the next Start.
    if (Ask_On_First_Run && Progress(engine()).GetInt(keys::kConsentAsked) == 0) {
        firstAnswerPending_ = true;
        BT_Open();
    }
}

void PrivacyChoice::BT_Open() {
    ShowChoice();
    if (engine::GameObject* card = Card.get()) card->SetActive(true);
}

void PrivacyChoice::BT_Toggle_Ads() { Flip(keys::kPersonalisedAdsDeclined); }
void PrivacyChoice::BT_Toggle_Analytics() { Flip(keys::kAnalyticsDeclined); }

void PrivacyChoice::BT_Done() {
    Progress(engine()).SetInt(keys::kConsentAsked, 1);
    if (engine::GameObject* card = Card.get()) card->SetActive(false);
    // Must be cleared before Apply, which would otherwise still skip the analytics service and
    // leave the first answer undelivered.
    firstAnswerPending_ = false;
    Apply();
}

void PrivacyChoice::BT_Privacy_Policy() {
    if (!services::IsWebUrl(Policy_URL)) {
        engine::Log::Error("Privacy policy: '" + Policy_URL + "' is not an http or https address; nothing is opened");
        return;
    }
    if (auto* opener = engine().service<services::UrlOpener>()) opener->Open(Policy_URL);
}

void PrivacyChoice::Flip(const char* key) {
    engine::ProgressStore& store = Progress(engine());
    // Any nonzero value flips to 0, so the flag settles on 0 or 1 whatever was stored.
    store.SetInt(key, store.GetInt(key) == 0 ? 1 : 0);
    ShowChoice();
    Apply();
}

void PrivacyChoice::ShowChoice() {
    ShowPair(Ads_ON.get(), Ads_OFF.get(), PersonalisedAdsAllowed(engine()));
    ShowPair(Analytics_ON.get(), Analytics_OFF.get(), AnalyticsAllowed(engine()));
}

void PrivacyChoice::Apply() {
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->ApplyConsent();
    if (auto* max = ADS_AppLovin_Manager::instance) max->ApplyConsent();
    if (auto* ironSource = AD_IronSourceAds_Manager::instance) ironSource->ApplyConsent();
    if (auto* orvo = AD_OrvoAds_Manager::instance) orvo->ApplyConsent();
    // During the first-run question a toggle changes just the stored flag and the icons for
    // analytics, while the ad managers above hear each toggle at once.
    if (auto* analytics = engine().service<services::Analytics>(); analytics && !firstAnswerPending_)
        analytics->SetCollectionAllowed(AnalyticsAllowed(engine()));
}

}  // namespace game
