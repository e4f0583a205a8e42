#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "services/ads/SdkEvent.h"

namespace services {
namespace {

TEST(SdkEventTest, HandlersRunInOrderUntilTheirSubscriptionEnds) {
    SdkEvent<int> event;
    std::vector<int> seen;
    Subscription first = event.Subscribe([&](int v) { seen.push_back(v); });
    // The factor of ten tells the handlers apart: raising 1 gives 1 then 10, and after the reset
    // raising 2 gives just 2.
    Subscription second = event.Subscribe([&](int v) { seen.push_back(v * 10); });
    event.Raise(1);
    second.Reset();
    event.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
    EXPECT_EQ(event.subscribers(), 1u);
}

TEST(SdkEventTest, AHandlerRemovedDuringARaiseDoesNotRunAndOneAddedWaits) {
    SdkEvent<> event;
    int late = 0, removed = 0;
    Subscription victim, added;
    bool once = true;
    Subscription killer = event.Subscribe([&] {
        // Changes the handlers on the first raise only. The second raise then runs the handler
        // added during the first, which leaves late at 1.
        if (!std::exchange(once, false)) return;
        victim.Reset();
        added = event.Subscribe([&] { ++late; });
    });
    victim = event.Subscribe([&] { ++removed; });
    event.Raise();
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(late, 0);
    event.Raise();
    EXPECT_EQ(late, 1);
}

// The subscription holds the event's handlers only weakly: they go with the event, and a later Reset
// has nothing to cancel and touches nothing.
TEST(SdkEventTest, ASubscriptionMayOutliveItsEvent) {
    Subscription kept;
    auto capture = std::make_shared<int>(0);
    const std::weak_ptr<int> handlerAlive = capture;
    {
        auto event = std::make_unique<SdkEvent<>>();
        kept = event->Subscribe([capture] {});
        capture.reset();
        EXPECT_FALSE(handlerAlive.expired());
    }
    EXPECT_TRUE(handlerAlive.expired()) << "the subscription kept the gone event's handler alive";
    kept.Reset();
}

}  // namespace
}  // namespace services
