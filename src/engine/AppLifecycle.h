#pragma once
#include <functional>
#include <map>

namespace engine {

enum class AppState { Foreground, Background };

const char* AppStateName(AppState state);  // "Foreground" or "Background"

// Whether the app is in front of the player. The platform reports changes (the desktop window
// minimised or restored); services subscribe to hear them. Listeners run on the main thread, in the
// platform-events step, in the order they subscribed.
class AppLifecycle {
public:
    using Listener = std::function<void(AppState)>;

    AppState state() const { return state_; }
    int Subscribe(Listener listener);  // an id for Unsubscribe
    void Unsubscribe(int id);          // unknown ids are ignored
    void Change(AppState state);       // platform side: tells every listener when the state differs

private:
    AppState state_ = AppState::Foreground;
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
