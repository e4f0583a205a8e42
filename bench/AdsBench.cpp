#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "platform/desktop/DesktopReachability.h"
#include "sandbox/SandboxAds.h"
#include "scenes/AdObjects.h"
#include "scenes/AnalyticsSender.h"
#include "services/Analytics.h"
#include "support/HeadlessRunner.h"

namespace {

// Takes every event and keeps none: the benchmark measures the game's side of a send.
struct DiscardingAnalytics : services::Analytics {
    void Initialize() override {}
    void RequestTrackingAuthorization(services::TrackingAuthorizationListener&) override {}
    void AddAdEvent(services::AdAction, services::AdType, std::string_view, std::string_view) override {}
    void AddProgressionEvent(services::ProgressionStatus, std::string_view) override {}
};

// The persistent ad objects and the analytics sender on the four sandbox networks with nothing ever filling,
// after the start-up has asked for everything it asks for.
struct EmptyNetworks {
    EmptyNetworks() {
        engine::Log::SetQuiet(true);
        engine = std::make_unique<engine::Engine>();
        engine->Provide<engine::ProgressStore>(store.get());
        engine->Provide<services::Analytics>(&analytics);
        engine->Provide<services::Reachability>(&reach);
        networks.emplace(*engine, *services::ads::AdPlan::Preset("empty"), reach, 1);
        networks->ProvideTo(*engine);
        engine->RegisterScene("Menu", [](engine::Scene& s) {
            scenes::AddAnalyticsSender(s);
            scenes::AddAdObjects(s);
        });
        engine->LoadScene("Menu");
        run.emplace(*engine);
        run->Seconds(10.0);
    }
    ~EmptyNetworks() {
        engine.reset();
        engine::Log::SetQuiet(false);
    }

    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    DiscardingAnalytics analytics;
    platform::DesktopReachability reach;
    std::optional<services::ads::SandboxAds> networks;  // the four sandbox networks
    std::unique_ptr<engine::Engine> engine;  // goes first: the ads it holds are freed while the sandbox is there
    std::optional<testsupport::HeadlessRunner> run;
};

// One whole interstitial request with every network unready: the waterfall's synchronous steps, their
// not-ready lines, loads and tracking events. The frame that answers the loads runs outside the timing.
void BM_InterstitialRequestAllUnready(benchmark::State& state) {
    EmptyNetworks ads;
    game::AIO_Ads_Manager& manager = *game::AIO_Ads_Manager::instance;
    for (auto _ : state) {
        manager.AIO_Show_INS();
        state.PauseTiming();
        ads.engine->Step(engine::kHeadlessFrameTime);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InterstitialRequestAllUnready);

// A frame of the same run with and without a request in it: what the request adds to its frame,
// the loads it starts included.
void BM_FrameWithInterstitialRequest(benchmark::State& state) {
    EmptyNetworks ads;
    game::AIO_Ads_Manager& manager = *game::AIO_Ads_Manager::instance;
    const bool request = state.range(0) != 0;
    for (auto _ : state) {
        if (request) manager.AIO_Show_INS();
        ads.engine->Step(engine::kHeadlessFrameTime);
    }
}
BENCHMARK(BM_FrameWithInterstitialRequest)->Arg(0)->Arg(1);

}  // namespace
