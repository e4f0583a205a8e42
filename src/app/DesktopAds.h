#pragma once
#include <memory>

#include "engine/Engine.h"
#include "services/Reachability.h"
#include "services/ads/admob/AdMobSandbox.h"
#include "services/ads/ironsource/IronSourceSandbox.h"
#include "services/ads/max/MaxSandbox.h"
#include "services/ads/orvo/OrvoAdsSandbox.h"
#include "services/ads/sandbox/AdPlan.h"
#include "services/ads/sandbox/AdSandbox.h"

namespace app {

// The ad networks of a desktop run: the shared sandbox on the plan of --ads, and each network's
// client on it (AdMob, AppLovin MAX, ironSource, Orvo Ads), handed to the engine as services.
// Outlives the engine: ad objects held by components are freed while the engine tears down.
class DesktopAds {
public:
    DesktopAds(engine::Engine& engine, services::ads::AdPlan plan, const services::Reachability& reachability,
               uint64_t seed);
    void ProvideTo(engine::Engine& engine);

    services::ads::AdSandbox& sandbox() { return sandbox_; }

private:
    services::ads::AdSandbox sandbox_;
    services::admob::AdMobSandbox admob_{sandbox_};
    services::max::MaxSandbox max_{sandbox_};
    services::ironsource::IronSourceSandbox ironSource_{sandbox_};
    services::orvo::OrvoAdsSandbox orvo_{sandbox_};
};

}  // namespace app
