/*
 * Names the errors of the three Orvo Ads stages, initialising, loading and showing, and supplies a
 * client that ignores every call, for use where a real network is absent.
 */
#include "services/ads/orvo/OrvoAds.h"

namespace services::orvo {

// The argument's enum type picks the overload, and the numbers are not shared between them: 1 is
// INTERNAL_ERROR here, INITIALIZE_FAILED for a load and NOT_INITIALIZED for a show.
std::string_view OrvoAdsErrorName(OrvoAdsInitializationError error) {
    switch (error) {
        case OrvoAdsInitializationError::UNKNOWN:
            return "UNKNOWN";
        case OrvoAdsInitializationError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case OrvoAdsInitializationError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case OrvoAdsInitializationError::AD_BLOCKER_DETECTED:
            return "AD_BLOCKER_DETECTED";
    }
    return "UNKNOWN";
}

std::string_view OrvoAdsErrorName(OrvoAdsLoadError error) {
    switch (error) {
        case OrvoAdsLoadError::UNKNOWN:
            return "UNKNOWN";
        case OrvoAdsLoadError::INITIALIZE_FAILED:
            return "INITIALIZE_FAILED";
        case OrvoAdsLoadError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case OrvoAdsLoadError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case OrvoAdsLoadError::NO_FILL:
            return "NO_FILL";
        case OrvoAdsLoadError::TIMEOUT:
            return "TIMEOUT";
    }
    // Without a default case, a value outside the enum, such as 99 cast to it, leaves the switch
    // and lands here.
    return "UNKNOWN";
}

std::string_view OrvoAdsErrorName(OrvoAdsShowError error) {
    switch (error) {
        case OrvoAdsShowError::UNKNOWN:
            return "UNKNOWN";
        case OrvoAdsShowError::NOT_INITIALIZED:
            return "NOT_INITIALIZED";
        case OrvoAdsShowError::NOT_READY:
            return "NOT_READY";
        case OrvoAdsShowError::VIDEO_PLAYER_ERROR:
            return "VIDEO_PLAYER_ERROR";
        case OrvoAdsShowError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case OrvoAdsShowError::NO_CONNECTION:
            return "NO_CONNECTION";
        case OrvoAdsShowError::ALREADY_SHOWING:
            return "ALREADY_SHOWING";
        case OrvoAdsShowError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case OrvoAdsShowError::TIMEOUT:
            return "TIMEOUT";
    }
    return "UNKNOWN";
}

namespace {

// Listener pointers are neither kept nor called, so null is accepted and a listener may go at any
// time.
class Silent : public OrvoAds {
public:
    void Initialize(const std::string&, bool, IOrvoAdsInitializationListener*) override {}
    void SetGdprConsent(bool) override {}
    void Load(const std::string&, IOrvoAdsLoadListener*) override {}
    // Neither a failure nor a completion is reported, so a caller that waits for one before going
    // on would wait for ever.
    void Show(const std::string&, IOrvoAdsShowListener*) override {}
    void BannerSetPosition(OrvoAdsBannerPosition) override {}
    void BannerShow(const std::string&) override {}
    void BannerHide(bool) override {}
};

}  // namespace

// The caller owns the client; the base's virtual destructor lets it be deleted as an OrvoAds.
std::unique_ptr<OrvoAds> NoOrvoAdsNetwork() { return std::make_unique<Silent>(); }

}  // namespace services::orvo
