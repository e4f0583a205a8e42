#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace services {

// Ends one subscription when it goes away (or on Reset). Safe whether the event or the subscriber
// goes first: it holds the event's handler list only weakly.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> list, std::function<void()> cancel)
        : list_(std::move(list)), cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            list_ = std::move(other.list_);
            cancel_ = std::move(other.cancel_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (cancel_ && !list_.expired()) cancel_();
        cancel_ = nullptr;
        list_.reset();
    }

private:
    std::weak_ptr<void> list_;
    std::function<void()> cancel_;
};

// An SDK event: handlers subscribe, the network raises it. A handler removed while the event is being
// raised does not run; one added meanwhile waits for the next raise.
template <typename... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    SdkEvent() = default;
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        uint64_t id = list_->nextId++;
        list_->handlers.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<List> weak = list_;
        return Subscription(list_, [weak, id] {
            if (auto list = weak.lock()) std::erase_if(list->handlers, [id](const Entry& e) { return e.id == id; });
        });
    }

    void Raise(Args... args) const {
        std::vector<Entry> snapshot = list_->handlers;
        for (const Entry& entry : snapshot) {
            bool live = std::any_of(list_->handlers.begin(), list_->handlers.end(),
                                    [&](const Entry& e) { return e.id == entry.id; });
            if (live) (*entry.handler)(args...);
        }
    }

    size_t subscribers() const { return list_->handlers.size(); }

private:
    struct Entry {
        uint64_t id = 0;
        std::shared_ptr<Handler> handler;
    };
    struct List {
        std::vector<Entry> handlers;
        uint64_t nextId = 1;
    };
    std::shared_ptr<List> list_ = std::make_shared<List>();
};

}  // namespace services
