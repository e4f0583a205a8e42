#pragma once
#include <glm/vec2.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace playtest {

// How well the autopilot plays.
struct PilotSkill {
    float tapsPerSecond = 5.0f;     // the duel's tapping rate it aims at; each duel's rate is drawn round it
    float reactionSeconds = 0.55f;  // median time from a duel's start to its first tap, and to press a button
    float precision = 0.7f;         // 0 … 1: how steadily it steers (1 holds its line, 0 wobbles wildly)

    // "low", "middling" or "high", optionally followed by ",taps=N,reaction=S,precision=P" (or only those,
    // over middling). Nothing, with *error set, for anything else.
    static std::optional<PilotSkill> Parse(const std::string& text, std::string* error);
};

// What the autopilot has done so far.
struct PilotStats {
    int duels = 0;  // decided duels
    int duelsWon = 0;
    long taps = 0;  // taps of the patch button in decided duels
};

// Plays the game through the inputs a person uses: fingers on the string slider, the stick, the patch
// button and the panels' buttons, handed to the engine's input between frames. It reads the screen as
// a person does (which panel is up, where the kite flies, whether a duel is on), never sets game state.
class Autopilot {
public:
    Autopilot(engine::Engine& engine, PilotSkill skill, uint64_t seed);

    void BeforeFrame();  // decides and presses; call before each engine step
    // Every raw input as it arrives: a touch or key press that is not its own is a person taking over.
    void Notice(const engine::InputEvent& event);
    void TakeOver();  // let go of everything and stop
    bool active() const { return active_; }
    const PilotStats& stats() const { return stats_; }
    const PilotSkill& skill() const { return skill_; }

private:
    enum Finger : long { kStick = 7001, kSlider = 7002, kPatch = 7003, kButton = 7004 };
    void Down(long finger, glm::vec2 canvas);
    void Move(long finger, glm::vec2 canvas);
    void Up(long finger);
    void LetGo();
    bool UnderAd(glm::vec2 canvas) const;
    bool CloseAd();
    bool PressMenuButton();
    void Fly();
    void Steer();
    void FollowDuel();
    void TapInDuel();
    engine::GameObject* Look(std::string_view name);  // the active object of that name, if any
    glm::vec2 KiteAngles();
    double Now() const { return engine_.time().unscaledTime(); }
    float Normal(float mean, float spread);

    engine::Engine& engine_;
    PilotSkill skill_;
    std::mt19937_64 random_;
    bool active_ = true;
    bool pressing_ = false;
    PilotStats stats_;

    // Fingers down: a held finger has a position to lift at.
    struct Held {
        bool down = false;
        glm::vec2 at{0.0f};
    };
    Held held_[4];
    // What it saw at its last glance, by name; misses too.
    std::vector<std::pair<std::string_view, engine::Ref<engine::GameObject>>> seen_;
    int glanceLoad_ = -1;  // the scene load it was in (a new scene may sit where the old one was)
    double nextGlance_ = 0.0;
    double waitUntil_ = 0.0;  // no menu press before this
    int flightLoad_ = -1;
    bool stringSet_ = false;
    float lengthShift_ = 0.0f;  // metres off the usual string length, after getting stuck
    bool pushed_ = false;       // the stick was moved since its finger went down
    float direction_ = 1.0f;
    float wobble_ = 0.0f;
    // The duel being fought.
    bool inDuel_ = false;
    float lastTimeLeft_ = 0.0f;
    double nextTap_ = 0.0;
    float tapInterval_ = 0.2f;
    long duelTaps_ = 0;
    float cutBefore_ = 0.0f;
    int restarts_ = 0;  // times the duel under way started afresh
};

}  // namespace playtest
