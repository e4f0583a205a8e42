#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"

namespace game {

// The share, rate and more-games buttons: the store link goes to the share sheet or the browser.
class ShareApp_Rate_MoreGame : public engine::Component {
public:
    static constexpr float kNoticeSeconds = 2.0f;

    std::string Store_Host = "https://play.google.com";  // host of both store pages
    engine::Ref<engine::GameObject> Share_Notice;        // shown briefly when the system gives a notice
    engine::Ref<engine::Text> Share_Notice_TXT;

    void BT_shareText_URL();
    void BT_RateUS();
    void BT_MoreGame();

    std::string StoreLink() const;      // the app's page in the store
    std::string DeveloperLink() const;  // the company's page in the store

private:
    void OpenPage(const std::string& url);
    engine::Routine Hide_Notice();

    std::string subject;
    std::string body;
};

// Percent-encodes a URL query value (a company name holds spaces).
std::string EncodeQueryValue(const std::string& value);

}  // namespace game
