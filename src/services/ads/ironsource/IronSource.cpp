/*
 * Turns the ironSource value types into one-line text, and supplies the client used when there is
 * no network. The text functions only read their own fields, so they can be called on a
 * default-built value.
 */
#include "services/ads/ironsource/IronSource.h"

#include <sstream>

namespace services::ironsource {

std::string IronSourceError::ToString() const { return std::to_string(code) + " : " + description; }

std::string IronSourceAdInfo::ToString() const {
    std::ostringstream out;
    // The stream's default format keeps six significant digits of the revenue: 0.0123456789 prints
    // as 0.0123457. Use the field itself for sums.
    out << "IronSourceAdInfo {auctionId='" << auctionId << "', adUnit='" << adUnit << "', adNetwork='" << adNetwork
        << "', instanceName='" << instanceName << "', country='" << country << "', revenue=" << revenue << "}";
    return out.str();
}

std::string IronSourcePlacement::ToString() const {
    // A placement "Main" paying 10 "coins" reads "Main : coins : 10".
    return placementName + " : " + rewardName + " : " + std::to_string(rewardAmount);
}

std::string IronSourceImpressionData::ToString() const {
    std::ostringstream out;
    out << "IronSourceImpressionData{auctionId='" << auctionId << "', adUnit='" << adUnit << "', adNetwork='"
        << adNetwork << "', placement='" << placement << "', revenue=" << revenue << "}";
    return out.str();
}

std::string IronSourceImpressionData::allData() const {
    std::ostringstream out;
    // Revenue stands outside quotes so that a JSON reader gets a number, not text.
    out << "{\"auctionId\":\"" << auctionId << "\",\"adUnit\":\"" << adUnit << "\",\"adNetwork\":\"" << adNetwork
        << "\",\"placement\":\"" << placement << "\",\"revenue\":" << revenue << "}";
    return out.str();
}

namespace {

// Both readiness queries answer false and no method raises an event. Handlers can still subscribe,
// because the event members live in the base class.
class Silent : public IronSource {
public:
    void validateIntegration() override {}
    void init(const std::string&) override {}
    void setConsent(bool) override {}
    void loadInterstitial() override {}
    bool isInterstitialReady() override { return false; }
    void showInterstitial() override {}
    bool isRewardedVideoAvailable() override { return false; }
    void showRewardedVideo() override {}
    void loadBanner(IronSourceBannerSize, IronSourceBannerPosition) override {}
    void displayBanner() override {}
    void hideBanner() override {}
    void onApplicationPause(bool) override {}
};

}  // namespace

// Each call builds a separate client owned by the caller, with its own handler lists.
std::unique_ptr<IronSource> NoIronSourceNetwork() { return std::make_unique<Silent>(); }

}  // namespace services::ironsource
