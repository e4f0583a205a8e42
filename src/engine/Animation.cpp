/*
 * Plays keyframed clips on an object's transform. Play remembers the current pose as the base, and
 * from then on each Update advances the time, samples the clip and writes base plus offset, never
 * adding to the previous frame's result.
 */
#include "engine/Animation.h"

#include <glm/common.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {

bool Animation::Play(std::string_view name) {
    auto it = clips_.find(name);
    if (it == clips_.end() || it->second.keys.empty()) {
        Log::Error("Animation: no clip named '" + std::string(name) + "' on " + gameObject().name());
        return false;
    }
    // Stopping first restores the old base pose; otherwise the half-animated pose would become the
    // new base.
    if (playing_) Stop();
    basePosition_ = transform().localPosition();
    baseEuler_ = transform().localEulerAngles();
    baseScale_ = transform().localScale();
    playing_ = &it->second;
    playingName_ = it->first;
    time_ = 0.0f;
    Apply(playing_->keys.front());
    return true;
}

void Animation::Stop() {
    if (!playing_) return;
    // A default key has no offset and a scale of one, so this writes the base pose.
    Apply(Key{});
    playing_ = nullptr;
    playingName_.clear();
}

void Animation::Update() {
    if (!playing_) return;
    time_ += engine().time().deltaTime();
    const float length = playing_->length();
    if (time_ >= length) {
        if (!playing_->loop || length <= 0.0f) {
            // A finished clip keeps its last pose, unlike a stopped one.
            Apply(playing_->keys.back());
            playing_ = nullptr;
            playingName_.clear();
            return;
        }
        // Keeps the overshoot: 2.3 s into a 2 s loop continues at 0.3 s.
        time_ = std::fmod(time_, length);
    }
    Apply(Sample(*playing_, time_));
}

Animation::Key Animation::Sample(const Clip& clip, float t) {
    const auto& keys = clip.keys;
    if (t <= keys.front().time) return keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        const float span = b.time - a.time;
        // With keys at 1 s and 3 s, t = 1.5 gives 0.25.
        const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        return Key{t, glm::mix(a.offset, b.offset, f), glm::mix(a.eulerOffset, b.eulerOffset, f),
                   glm::mix(a.scale, b.scale, f)};
    }
    return keys.back();
}

void Animation::Apply(const Key& key) {
    transform().SetLocalPosition(basePosition_ + key.offset);
    transform().SetLocalEulerAngles(baseEuler_ + key.eulerOffset);
    transform().SetLocalScale(baseScale_ * key.scale);
}

}  // namespace engine
