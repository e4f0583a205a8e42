/*
 * Records analytics calls in memory so tests can compare them with expected events. Ad and
 * progression calls land in one list, which keeps their relative order. The static builders make
 * expected events by the same route the recording methods use, so both sides compare field by
 * field.
 */
#pragma once
#include <string>
#include <vector>

#include "services/Analytics.h"

namespace testsupport {

// An analytics service that only records what it was asked, in order.
struct FakeAnalytics : services::Analytics {
    // One struct serves both kinds; fields of the other kind keep their defaults, which lets two
    // events of the same kind compare equal.
    struct Event {
        enum class Kind { Ad, Progression } kind = Kind::Ad;
        services::AdAction action = services::AdAction::Show;
        services::AdType type = services::AdType::Banner;
        std::string sdkName, placement;  // ad events
        services::ProgressionStatus status = services::ProgressionStatus::Complete;
        std::string progression;  // progression events

        // Compares every field, the ad type included. Ad() leaves the type at Banner, so an
        // expected event of another type needs its type set by the test.
        bool operator==(const Event&) const = default;
    };
    static Event Ad(services::AdAction action, std::string sdkName, std::string placement) {
        Event e;
        e.action = action;
        e.sdkName = std::move(sdkName);
        e.placement = std::move(placement);
        return e;
    }
    static Event AdShow(const std::string& name) { return Ad(services::AdAction::Show, name, name); }
    static Event Progression(services::ProgressionStatus status, std::string name) {
        Event e;
        e.kind = Event::Kind::Progression;
        e.status = status;
        e.progression = std::move(name);
        return e;
    }

    std::vector<Event> events;
    int initializations = 0;
    // Not owned: each listener must still be alive when the test answers it. Nothing is answered
    // automatically.
    std::vector<services::TrackingAuthorizationListener*> trackingRequests;  // answer them to go on

    void Initialize() override { ++initializations; }
    void SetCollectionAllowed(bool allowed) override { collectionAllowed = allowed; }
    bool collectionAllowed = true;
    void RequestTrackingAuthorization(services::TrackingAuthorizationListener& listener) override {
        trackingRequests.push_back(&listener);
    }
    void AddAdEvent(services::AdAction action, services::AdType type, std::string_view adSdkName,
                    std::string_view adPlacement) override {
        // The views are copied into strings, as the text behind them need not outlive the call.
        Event e = Ad(action, std::string(adSdkName), std::string(adPlacement));
        e.type = type;
        events.push_back(std::move(e));
    }
    void AddProgressionEvent(services::ProgressionStatus status, std::string_view progression) override {
        events.push_back(Progression(status, std::string(progression)));
    }

    // The names of the events, in order: the SDK name of ad events, the progression of the others.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // Placement, action and status are left out, so compare whole events where those matter.
        for (const Event& e : events) out.push_back(e.kind == Event::Kind::Ad ? e.sdkName : e.progression);
        return out;
    }
};

}  // namespace testsupport
