#include "playtest/Autopilot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <glm/glm.hpp>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Ui.h"
#include "game/flight/Detect_Patch.h"
#include "game/flight/Kite_Fly.h"
#include "game/level/PlayArea.h"
#include "sandbox/AdOverlay.h"
#include "sandbox/AdSandbox.h"

namespace playtest {

namespace {
// The buttons that move a session on, most pressing first: a dialog above a panel comes before it.
constexpr const char* kMenuButtons[] = {
    // Over every screen: a promotion panel put up after an ad (it takes the touches beneath it).
    "Promotion_Panel_1_Close", "Promotion_Panel_2_Close",
    // Home
    "Info_Dialog_Yes", "Quit_Dialog_No", "Rate_Dialog_No", "WatchVideo_Dialog_No", "Buy_No_Button",
    "Settings_Close_Button", "Bonus_Claim_Button", "Bonus_Close_Button", "Wheel_Back_Button", "Kite_Select_Button",
    "Kite_Prev_Button", "Play_Button",
    // Play: the rate question over the results, then the results, then the pause panel.
    // Home comes after Next and Restart: pressed when a native ad covers those.
    "Rate_Later", "LevelUP_Next", "GameOver_Restart", "LevelUP_Home", "GameOver_Home", "BT_Resume"};

constexpr float kStringLength = 1200.0f;  // metres: long enough to reach the rivals' strings
constexpr float kMinLength = 150.0f, kMaxLength = 1990.0f;
constexpr float kSweepDegrees = 35.0f;  // turns back past this far to a side
constexpr float kFlyHeight = 18.0f;     // degrees above the eye it keeps the kite at
constexpr int kRestartsBeforeMoving = 3;
constexpr double kGlanceSeconds = 0.1;

bool ParseFloat(std::string_view text, float* out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(*out);
}

engine::Button* Usable(engine::GameObject* object) {
    if (!object || !object->activeInHierarchy()) return nullptr;
    auto* button = object->GetComponent<engine::Button>();
    return button && button->enabled() && button->interactable ? button : nullptr;
}
}  // namespace

std::optional<PilotSkill> PilotSkill::Parse(const std::string& text, std::string* error) {
    PilotSkill skill;
    std::stringstream parts(text);
    std::string part;
    bool first = true;
    auto bad = [&](const std::string& why) {
        *error = "--skill / --autopilot: " + why + " in '" + text + "' (low, middling, high, taps=N, reaction=S, " +
                 "precision=P)";
        return std::nullopt;
    };
    while (std::getline(parts, part, ',')) {
        const bool isFirst = std::exchange(first, false);
        if (isFirst && part == "low") {
            skill = {3.5f, 0.65f, 0.4f};
            continue;
        }
        if (isFirst && part == "middling") continue;
        if (isFirst && part == "high") {
            skill = {9.0f, 0.35f, 0.9f};
            continue;
        }
        const size_t eq = part.find('=');
        float value = 0.0f;
        if (eq == std::string::npos || !ParseFloat(std::string_view(part).substr(eq + 1), &value))
            return bad("'" + part + "' is not a level or a name=number");
        const std::string name = part.substr(0, eq);
        if (name == "taps" && value >= 0.5f && value <= 25.0f)
            skill.tapsPerSecond = value;
        else if (name == "reaction" && value >= 0.05f && value <= 3.0f)
            skill.reactionSeconds = value;
        else if (name == "precision" && value >= 0.0f && value <= 1.0f)
            skill.precision = value;
        else
            return bad("'" + part + "' is unknown or out of range (taps 0.5 … 25, reaction 0.05 … 3, precision 0 … 1)");
    }
    if (first) return bad("nothing given");
    return skill;
}

Autopilot::Autopilot(engine::Engine& engine, PilotSkill skill, uint64_t seed)
    : engine_(engine), skill_(skill), random_(seed ^ 0x5eedf11e5ull) {}

float Autopilot::Normal(float mean, float spread) { return std::normal_distribution<float>(mean, spread)(random_); }

// A banner or native panel drawn over that point would take the touch as a click on the ad.
bool Autopilot::UnderAd(glm::vec2 canvas) const {
    auto* ads = engine_.service<services::ads::AdSandbox>();
    if (!ads) return false;
    const engine::Rect bounds = engine_.module<engine::Ui>().CanvasBounds();
    for (const auto& p : ads->placements())
        if (p.visible && services::ads::AdSandbox::PlacementRect(p, {bounds.w, bounds.h}).Contains(canvas)) return true;
    return false;
}

void Autopilot::Down(long finger, glm::vec2 canvas) {
    if (UnderAd(canvas)) return;  // waits for the ad to go, as a person would
    Held& h = held_[finger - kStick];
    h = {true, canvas * engine_.module<engine::Ui>().CanvasScale()};
    engine_.input().PointerDown(finger, h.at);
}

void Autopilot::Move(long finger, glm::vec2 canvas) {
    Held& h = held_[finger - kStick];
    h.at = canvas * engine_.module<engine::Ui>().CanvasScale();
    engine_.input().PointerMove(finger, h.at);
}

void Autopilot::Up(long finger) {
    Held& h = held_[finger - kStick];
    if (finger == kStick) pushed_ = false;
    if (!h.down) return;
    h.down = false;
    engine_.input().PointerUp(finger, h.at);
}

void Autopilot::LetGo() {
    for (long f : {kStick, kSlider, kPatch, kButton}) Up(f);
}

void Autopilot::Notice(const engine::InputEvent& event) {
    // A mouse passing over the window is no press.
    const bool press =
        event.kind == engine::InputEvent::Kind::PointerDown || event.kind == engine::InputEvent::Kind::KeyDown;
    if (!press || pressing_ || !active_) return;
    engine::Log::Info("Autopilot: a person took over");
    TakeOver();
}

void Autopilot::TakeOver() {
    if (!active_) return;
    pressing_ = true;
    LetGo();
    pressing_ = false;
    active_ = false;
}

void Autopilot::BeforeFrame() {
    if (!active_) return;
    pressing_ = true;
    if (!CloseAd() && !PressMenuButton()) Fly();
    pressing_ = false;
}

// A full-screen ad covers everything: wait for its close button, then press it.
bool Autopilot::CloseAd() {
    auto* ads = engine_.service<services::ads::AdSandbox>();
    if (!ads || !ads->fullScreenUp()) return false;
    LetGo();
    inDuel_ = false;
    if (!ads->CanClose()) {
        waitUntil_ = std::max(waitUntil_, Now() + skill_.reactionSeconds);
    } else if (Now() >= waitUntil_) {
        const engine::Rect bounds = engine_.module<engine::Ui>().CanvasBounds();
        Down(kButton, services::AdOverlay::CloseButtonRect({bounds.w, bounds.h}).center());
        waitUntil_ = Now() + skill_.reactionSeconds;
    }
    return true;
}

bool Autopilot::PressMenuButton() {
    if (held_[kButton - kStick].down) {
        Up(kButton);  // a button clicks on release
        return true;
    }
    engine::Button* target = nullptr;
    bool covered = false;  // a button is up, but an ad lies over it
    for (const char* name : kMenuButtons) {
        engine::Button* button = Usable(Look(name));
        if (button && !UnderAd(button->CanvasRect().center())) {
            target = button;
            break;
        }
        covered = covered || button;
    }
    if (!target) {
        if (covered) LetGo();  // waits for the ad to go, as a person would
        return covered;
    }
    LetGo();
    inDuel_ = false;
    if (waitUntil_ <= 0.0) waitUntil_ = Now() + skill_.reactionSeconds * std::exp(Normal(0.0f, 0.3f)) + 0.3;
    if (Now() < waitUntil_) return true;
    waitUntil_ = 0.0;
    Down(kButton, target->CanvasRect().center());
    return true;
}

engine::GameObject* Autopilot::Look(std::string_view name) {
    // A scan of the scene per name is the dearest thing it does: it looks again only every glance, as a
    // person takes in a screen, and at once in a new scene.
    if (glanceLoad_ != engine_.sceneLoads() || Now() >= nextGlance_) {
        seen_.clear();
        glanceLoad_ = engine_.sceneLoads();
        nextGlance_ = Now() + kGlanceSeconds;
    }
    for (auto& [seenName, object] : seen_)
        if (seenName == name) {
            engine::GameObject* o = object.get();
            return o && o->activeInHierarchy() ? o : nullptr;
        }
    engine::GameObject* found = engine_.Find(name);
    seen_.emplace_back(name, found);
    return found;
}

glm::vec2 Autopilot::KiteAngles() {
    const glm::vec3 cam = Look("Main Camera")->transform().position();
    const glm::vec3 d = Look("Player_Kite")->transform().position() - cam;
    return {glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)))};
}

void Autopilot::Fly() {
    waitUntil_ = 0.0;
    engine::GameObject* slider = Look("KiteFly_Slider");
    if (!slider || !Look("Player_Kite") || !Look("Main Camera")) {
        LetGo();
        return;
    }
    if (flightLoad_ != engine_.sceneLoads()) {  // a fresh level
        flightLoad_ = engine_.sceneLoads();
        stringSet_ = false;
        lengthShift_ = 0.0f;
        restarts_ = 0;
        inDuel_ = false;
    }
    if (game::PlayArea::IS_Comp_Fail) {  // the level is over: hands off until the results
        LetGo();
        FollowDuel();
        return;
    }
    // A kite held still in a duel that keeps starting afresh (rivals' strings sweeping over it) can only
    // get away along its string: a person pulls in or lets out.
    if (restarts_ >= kRestartsBeforeMoving && !held_[kSlider - kStick].down) {
        restarts_ = 0;
        stringSet_ = false;
        lengthShift_ = lengthShift_ < 0.0f ? 350.0f : -350.0f;
    }
    if (!stringSet_) {
        if (held_[kSlider - kStick].down) {
            Up(kSlider);
            stringSet_ = true;
        } else {
            const engine::Rect r = slider->GetComponent<engine::Widget>()->CanvasRect();
            const float length = std::clamp(kStringLength + lengthShift_ + Normal(0.0f, 150.0f), 600.0f, kMaxLength);
            const float t = (length - kMinLength) / (kMaxLength - kMinLength);
            Down(kSlider, {r.x + r.w * 0.5f, r.y + r.h * (1.0f - t)});
        }
    }
    Steer();
    FollowDuel();
    TapInDuel();
}

// Sweeps the kite from side to side at a steady height, across the rivals' strings; a less precise
// pilot's hand wanders.
void Autopilot::Steer() {
    engine::GameObject* stick = Look("Joystick");
    if (!stick) return;
    const engine::Rect r = stick->GetComponent<engine::Widget>()->CanvasRect();
    const glm::vec2 centre = r.center();
    Held& held = held_[kStick - kStick];
    auto* joystick = stick->GetComponent<engine::Joystick>();
    // A finger that went down while something else took it (a pause let go of it) does not move the stick:
    // lift it and put it down again.
    if (held.down && joystick && pushed_ && glm::length(joystick->direction()) < 0.05f) {
        Up(kStick);
        pushed_ = false;
        return;
    }
    if (!held.down) {
        Down(kStick, centre);
        return;
    }
    const glm::vec2 look = KiteAngles();
    if (look.x > kSweepDegrees) direction_ = -1.0f;
    if (look.x < -kSweepDegrees) direction_ = 1.0f;
    const float shake = 1.0f - skill_.precision;
    wobble_ = std::clamp(wobble_ * 0.97f + Normal(0.0f, 0.15f * shake), -shake, shake);
    const float up = std::clamp((kFlyHeight - look.y) / 8.0f + wobble_, -1.0f, 1.0f);
    const float side = std::clamp(direction_ + wobble_ * 0.5f, -1.0f, 1.0f);
    Move(kStick, centre + glm::vec2(side, -up) * (r.w * 0.45f));
    pushed_ = true;
}

// Notices a duel's start (a fresh crossing restarts it) and its outcome.
void Autopilot::FollowDuel() {
    engine::GameObject* anchor = Look("Player_StartPOS");
    auto* duel = anchor ? anchor->GetComponent<game::Detect_Patch>() : nullptr;
    if (!duel) return;
    const bool on = game::Kite_Fly::Kite_Patch == 1.0f;
    const float left = duel->DuelTimeLeft();
    if (on && (!inDuel_ || left > lastTimeLeft_ + 1e-4f)) {
        restarts_ = inDuel_ ? restarts_ + 1 : 0;
        inDuel_ = true;
        duelTaps_ = 0;
        cutBefore_ = game::PlayArea::Cut_Kites;
        // A person's reaction has a long tail: now and then a duel starts unnoticed for a while.
        nextTap_ = Now() + skill_.reactionSeconds * std::exp(Normal(0.0f, 0.35f));
        const float rate = std::max(0.5f, skill_.tapsPerSecond * Normal(1.0f, 0.1f));
        tapInterval_ = 1.0f / rate;
    } else if (!on && inDuel_) {
        inDuel_ = false;
        ++stats_.duels;
        if (game::PlayArea::Cut_Kites > cutBefore_) ++stats_.duelsWon;
        stats_.taps += duelTaps_;
    }
    lastTimeLeft_ = left;
}

void Autopilot::TapInDuel() {
    if (held_[kPatch - kStick].down) {
        Up(kPatch);  // the tap counts on release
        return;
    }
    if (!inDuel_ || Now() < nextTap_) return;
    engine::GameObject* button = Look("Patch_BT");
    if (!button) return;
    Down(kPatch, button->GetComponent<engine::Widget>()->CanvasRect().center());
    ++duelTaps_;
    nextTap_ = Now() + std::max(0.04f, tapInterval_ * Normal(1.0f, 0.2f));
}

}  // namespace playtest
