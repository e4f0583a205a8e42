#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/common/OwedCoins.h"
#include "game/common/StoreKeys.h"
#include "game/frontend/FortuneWheelManager.h"
#include "game/frontend/Welcome_Bonus_FREE.h"
#include "scenes/HomeScene.h"
#include "services/DeviceClock.h"
#include "support/HeadlessRunner.h"
#include "support/ReportingChild.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::ProgressStore;

constexpr int kStartCoins = 1000;
const services::LocalSeconds kMonday = services::ToLocalSeconds(2026, 12, 21, 10, 0);

// One run of the game on the save at `path`: the home scene, open and past its first frame.
struct HomeRun {
    explicit HomeRun(std::unique_ptr<ProgressStore> save) : store(std::move(save)) {
        engine.Provide<ProgressStore>(store.get());
        engine.Provide<services::DeviceClock>(&clock);
        engine.RegisterScene("Home", scenes::BuildHome);
        engine.RegisterScene("Loading", [](engine::Scene&) {});
        engine.LoadScene("Home");
        run.Frames(2);
    }
    template <typename T>
    T& controller() {
        return *engine.Find("Home_Controllers")->GetComponent<T>();
    }

    std::unique_ptr<ProgressStore> store;
    services::FakeClock clock{kMonday};
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
};

enum class Earn { kRewardedVideo, kDailyBonus, kWheelSpin };

// How a child earns, and for how long it then lets the coins arrive. Each frame takes a little real
// time, so a kill at a random moment up to `maxKillUs` lands before, inside or after the window
// between earning and paying.
struct Way {
    Earn earn;
    const char* name;
    int frames;
    int frameUs;
    int maxKillUs;
};
constexpr int kEarnAtFrame = 24;

// The wheel's draw comes from the engine's random numbers; the same seed before the spin stops on
// the same sector in every run.
constexpr unsigned kWheelSeed = 7;

void EarnOnce(HomeRun& game, Earn earn) {
    if (earn == Earn::kDailyBonus) {
        game.controller<Welcome_Bonus_FREE>().BT_RewardAccept();
    } else if (earn == Earn::kRewardedVideo) {
        AIO_Ads_Manager::instance->AIO_RWD_VIDEO_SUCCESS();
    } else {
        game.engine.random().Seed(kWheelSeed);
        game.controller<FortuneWheelManager>().TurnWheel();
    }
}

// The coins a video or a spin pays; the daily bonus is drawn at each home start, so the child reports it.
int CoinsOf(Earn earn) {
    if (earn != Earn::kWheelSpin) return AIO_Ads_Manager::kRewardCoins;
    auto save = ProgressStore::InMemory();
    save->SetInt(keys::kTotalSpin, 1);
    HomeRun game(std::move(save));
    EarnOnce(game, Earn::kWheelSpin);
    return game.controller<FortuneWheelManager>().unpaidCoins();
}

[[noreturn]] void EarnInChild(const std::string& path, const Way& way, int reportFd) {
    engine::Log::SetQuiet(true);
    HomeRun game(ProgressStore::Open(path));
    const int bonus = game.controller<Welcome_Bonus_FREE>().reward();
    if (write(reportFd, &bonus, sizeof bonus) != sizeof bonus) _exit(1);
    for (int frame = 0; frame < way.frames; ++frame) {
        if (frame == kEarnAtFrame) EarnOnce(game, way.earn);
        game.run.Frames(1);
        usleep(useconds_t(way.frameUs));
    }
    _exit(0);
}

// Whether the killed run had earned, read from what it stored beside the coins.
bool Earned(const ProgressStore& store, Earn earn) {
    switch (earn) {
        case Earn::kRewardedVideo:
            return store.GetInt(keys::kRewardValue) == 1;
        case Earn::kDailyBonus:
            return store.GetString(keys::kAcceptDay) == "Monday";
        case Earn::kWheelSpin:
            return store.GetInt(keys::kTotalSpin) == 0;
    }
    return false;
}

TEST(OwedCoins, KillAtAnyMomentAroundTheGrantTheClaimOrTheSpinPaysTheCoinsExactlyOnce) {
    // The wheel pays 11.5 s of game time after the spin; the others 0.9 s after the grant or claim.
    const Way ways[] = {{Earn::kRewardedVideo, "rewarded video", 100, 150, 25000},
                        {Earn::kDailyBonus, "daily bonus", 100, 150, 25000},
                        {Earn::kWheelSpin, "wheel spin", 720, 60, 80000}};
    std::mt19937 random(19);
    for (const Way& way : ways) {
        const int knownCoins = CoinsOf(way.earn);
        int earnedRounds = 0;
        for (int round = 0; round < 10; ++round) {
            const int delayUs = std::uniform_int_distribution<int>(0, way.maxKillUs)(random);
            SCOPED_TRACE(std::string(way.name) + ", kill after " + std::to_string(delayUs) + " us");
            testsupport::TempDir dir;
            const std::string path = dir.File("progress.db");
            {
                auto save = ProgressStore::Open(path);
                save->SetInt(keys::kTotalCoins, kStartCoins);
                save->SetInt(keys::kTotalSpin, 1);
                save->SetInt(keys::kFirstTimeOpen, keys::kFirstRunDone);  // no welcome card in the way
            }
            testsupport::ReportingChild child([&](int reportFd) { EarnInChild(path, way, reportFd); });
            int bonus = 0;
            ASSERT_TRUE(child.Read(&bonus));
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            child.KillAndWait();
            const int coins = way.earn == Earn::kDailyBonus ? bonus : knownCoins;

            engine::Log::Capture quiet;  // the restart's recovery lines
            for (int restart = 1; restart <= 2; ++restart) {
                HomeRun game(ProgressStore::Open(path));
                const bool earned = Earned(*game.store, way.earn);
                earnedRounds += earned && restart == 1;
                EXPECT_EQ(game.store->GetInt(keys::kTotalCoins), kStartCoins + (earned ? coins : 0))
                    << "restart " << restart;
                EXPECT_EQ(game.store->GetInt(keys::kPendingCoins), 0) << "restart " << restart;
            }
        }
        EXPECT_GT(earnedRounds, 0) << way.name << ": no kill came after the coins were earned";
    }
}

TEST(OwedCoins, PaymentsNeverExceedWhatIsOwed) {
    auto store = ProgressStore::InMemory();
    store->SetInt(keys::kTotalCoins, 10);
    OweCoins(*store, 200);
    OweCoins(*store, 70);
    EXPECT_EQ(PayOwedCoins(*store, 200), 200);
    EXPECT_EQ(PayAllOwedCoins(*store, "test"), 70);
    EXPECT_EQ(PayOwedCoins(*store, 70), 0) << "a payment whose coins were paid already";
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), 280);
    OweCoins(*store, -50);
    EXPECT_EQ(store->GetInt(keys::kPendingCoins), 0) << "forgiving more than is owed";

    store->SetInt(keys::kPendingCoins, -300);
    engine::Log::Capture log;
    EXPECT_EQ(PayAllOwedCoins(*store, "test"), 0);
    EXPECT_TRUE(log.Contains("PENDING_COINS -300 is below zero"));
    EXPECT_EQ(store->GetInt(keys::kPendingCoins), 0);
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), 280);
}

}  // namespace
}  // namespace game
