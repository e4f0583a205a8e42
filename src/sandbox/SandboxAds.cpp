/*
 * Constructs the shared ad sandbox and registers it, and the network clients built on it, as
 * engine services. The engine receives raw pointers to this object's members, so it must not be
 * moved or destroyed while those services are in use.
 */
#include "sandbox/SandboxAds.h"

#include "engine/Log.h"

namespace services::ads {

SandboxAds::SandboxAds(engine::Engine& engine, services::ads::AdPlan plan, const services::Reachability& reachability,
                       uint64_t seed)
    : sandbox_(engine, std::move(plan), &reachability, seed) {
    engine::Log::Info("Ad sandbox: plan '" + sandbox_.plan().name() + "', " +
                      (reachability.online() ? "online" : "offline"));
}

void SandboxAds::ProvideTo(engine::Engine& engine) {
    engine.Provide<services::ads::AdSandbox>(&sandbox_);
    engine.Provide<services::admob::MobileAds>(&admob_);
    engine.Provide<services::max::MaxSdk>(&max_);
    engine.Provide<services::ironsource::IronSource>(&ironSource_);
    engine.Provide<services::orvo::OrvoAds>(&orvo_);
}

}  // namespace services::ads
