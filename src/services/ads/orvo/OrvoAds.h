#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace services::orvo {

// The Orvo Ads client as the game uses it: initialise with a game id, load and show placements by id
// with listeners, and one banner placement at a position. Listener calls come on the main thread.
enum class OrvoAdsInitializationError { UNKNOWN, INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
enum class OrvoAdsLoadError { UNKNOWN, INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class OrvoAdsShowError {
    UNKNOWN,
    NOT_INITIALIZED,
    NOT_READY,
    VIDEO_PLAYER_ERROR,
    INVALID_ARGUMENT,
    NO_CONNECTION,
    ALREADY_SHOWING,
    INTERNAL_ERROR,
    TIMEOUT,
};
enum class OrvoAdsShowCompletionState { COMPLETED, SKIPPED, UNKNOWN };
enum class OrvoAdsBannerPosition { TOP_LEFT, TOP_CENTER, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_CENTER, BOTTOM_RIGHT, CENTER };

std::string_view OrvoAdsErrorName(OrvoAdsInitializationError error);  // the network's names, as "NO_FILL"
std::string_view OrvoAdsErrorName(OrvoAdsLoadError error);
std::string_view OrvoAdsErrorName(OrvoAdsShowError error);

// What a listener shares by all its roles: the network stops calling it once it has gone.
class OrvoAdsListener {
public:
    std::weak_ptr<const char> listenerLife() const { return life_; }

protected:
    OrvoAdsListener() = default;
    ~OrvoAdsListener() = default;
    void StopListening() { life_.reset(); }

private:
    std::shared_ptr<const char> life_ = std::make_shared<const char>('\0');
};

class IOrvoAdsInitializationListener : public virtual OrvoAdsListener {
public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(OrvoAdsInitializationError error, const std::string& message) = 0;

protected:
    ~IOrvoAdsInitializationListener() = default;
};

class IOrvoAdsLoadListener : public virtual OrvoAdsListener {
public:
    virtual void OnOrvoAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnOrvoAdsFailedToLoad(const std::string& placementId, OrvoAdsLoadError error,
                                       const std::string& message) = 0;

protected:
    ~IOrvoAdsLoadListener() = default;
};

class IOrvoAdsShowListener : public virtual OrvoAdsListener {
public:
    virtual void OnOrvoAdsShowFailure(const std::string& placementId, OrvoAdsShowError error,
                                      const std::string& message) = 0;
    virtual void OnOrvoAdsShowStart(const std::string& placementId) = 0;
    virtual void OnOrvoAdsShowClick(const std::string& placementId) = 0;
    virtual void OnOrvoAdsShowComplete(const std::string& placementId, OrvoAdsShowCompletionState state) = 0;

protected:
    ~IOrvoAdsShowListener() = default;
};

class OrvoAds {
public:
    virtual ~OrvoAds() = default;

    virtual void Initialize(const std::string& gameId, bool testMode, IOrvoAdsInitializationListener* listener) = 0;
    // The "gdpr.consent" metadata: personalised ads; false serves non-personalised ones.
    virtual void SetGdprConsent(bool consent) = 0;
    virtual void Load(const std::string& placementId, IOrvoAdsLoadListener* listener) = 0;
    virtual void Show(const std::string& placementId, IOrvoAdsShowListener* listener) = 0;

    virtual void BannerSetPosition(OrvoAdsBannerPosition position) = 0;
    virtual void BannerShow(const std::string& placementId) = 0;
    virtual void BannerHide(bool destroy = false) = 0;
};

// A network that never loads and calls no listener: what the game talks to when no client is provided.
std::unique_ptr<OrvoAds> NoOrvoAdsNetwork();

}  // namespace services::orvo
