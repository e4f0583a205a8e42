#include "engine/AppLifecycle.h"

#include <vector>

namespace engine {

const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

int AppLifecycle::Subscribe(Listener listener) {
    const int id = nextId_++;
    listeners_[id] = std::move(listener);
    return id;
}

void AppLifecycle::Unsubscribe(int id) { listeners_.erase(id); }

void AppLifecycle::Change(AppState state) {
    if (state == state_) return;
    state_ = state;
    // A listener may subscribe or unsubscribe while told: walk a snapshot of the ids.
    std::vector<int> ids;
    for (const auto& [id, listener] : listeners_) ids.push_back(id);
    for (int id : ids) {
        auto it = listeners_.find(id);
        if (it == listeners_.end() || !it->second) continue;
        const Listener listener = it->second;  // a copy: the listener may unsubscribe itself
        listener(state);
    }
}

}  // namespace engine
