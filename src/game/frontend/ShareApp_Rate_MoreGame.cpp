/*
 * Builds the store links from the app's identity and hands them to the device's share sheet or URL
 * opener. Both services are looked up at the press, and a missing one is logged instead of used.
 * After a share, a notice from the sheet is put on a panel that a timed routine hides again.
 */
#include "game/frontend/ShareApp_Rate_MoreGame.h"

#include <cctype>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"
#include "services/AppIdentity.h"
#include "services/ShareSheet.h"
#include "services/UrlOpener.h"

namespace game {

std::string EncodeQueryValue(const std::string& value) {
    std::string out;
    // Unsigned, because std::isalnum is undefined for negative values, which plain char can give
    // for bytes above 127.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            // Room for the percent sign, two hex digits and the terminator: a space (0x20) becomes
            // "%20".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

namespace {
services::AppIdentity Identity(engine::Engine& engine) {
    if (auto* identity = engine.service<services::AppIdentity>()) return *identity;
    // Without the service a default identity is used, so callers need no null check.
    return {};
}
}  // namespace

std::string ShareApp_Rate_MoreGame::StoreLink() const {
    return Store_Host + "/store/apps/details?id=" + EncodeQueryValue(Identity(engine()).packageId);
}

std::string ShareApp_Rate_MoreGame::DeveloperLink() const {
    return Store_Host + "/store/apps/developer?id=" + EncodeQueryValue(Identity(engine()).companyName);
}

void ShareApp_Rate_MoreGame::BT_shareText_URL() {
    subject = Identity(engine()).productName;
    body = StoreLink() + "\n Free Download Now and Enjoy..";
    auto* sheet = engine().service<services::ShareSheet>();
    if (sheet == nullptr) {
        engine::Log::Error("Share: this device has no share sheet");
        return;
    }
    sheet->Share(subject, body);
    const std::string notice = sheet->notice();
    auto* panel = Share_Notice.get();
    if (notice.empty() || panel == nullptr) return;
    if (auto* text = Share_Notice_TXT.get()) text->text = notice;
    panel->SetActive(true);
    // Drops the timer of an earlier press: after a second press at 1.5 s it would hide the new
    // notice 0.5 s later.
    StopAllRoutines();
    StartRoutine(Hide_Notice());
}

void ShareApp_Rate_MoreGame::BT_RateUS() {
    OpenPage(StoreLink());
    // From now on the rate dialog never asks again.
    Progress(engine()).SetInt(keys::kRateUsClick, 1);
}

void ShareApp_Rate_MoreGame::BT_MoreGame() { OpenPage(DeveloperLink()); }

void ShareApp_Rate_MoreGame::OpenPage(const std::string& url) {
    if (auto* opener = engine().service<services::UrlOpener>())
        opener->Open(url);
    else
        engine::Log::Error("Open URL: this device cannot open '" + url + "'");
}

engine::Routine ShareApp_Rate_MoreGame::Hide_Notice() {
    co_await Wait(kNoticeSeconds);
    if (auto* panel = Share_Notice.get()) panel->SetActive(false);
}

}  // namespace game
