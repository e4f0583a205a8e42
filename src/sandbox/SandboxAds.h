#pragma once
#include <memory>

#include "engine/Engine.h"
#include "sandbox/AdMobSandbox.h"
#include "sandbox/AdPlan.h"
#include "sandbox/AdSandbox.h"
#include "sandbox/IronSourceSandbox.h"
#include "sandbox/MaxSandbox.h"
#include "sandbox/OrvoAdsSandbox.h"
#include "services/Reachability.h"

namespace services::ads {

// The stand-in ad networks of a run without real SDKs (desktop, web): the shared sandbox on the plan of
// --ads, and each network's client on it (AdMob, AppLovin MAX, ironSource, Orvo Ads), handed to the engine as services.
// Outlives the engine: ad objects held by components are freed while the engine tears down.
class SandboxAds {
public:
    SandboxAds(engine::Engine& engine, services::ads::AdPlan plan, const services::Reachability& reachability,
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

}  // namespace services::ads
