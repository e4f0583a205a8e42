/*
 * Starts and stops a clip on the audio backend and keeps its own clock beside it, so playing ends
 * on time even when no voice was given.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"

namespace engine {

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    playing_ = true;
    time_ = 0.0f;
    channel_ = engine().module<Audio>().backend().Play(*clip, volume, loop);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (channel_ >= 0) engine().module<Audio>().backend().Stop(channel_);
    channel_ = -1;
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    if (channel_ >= 0) engine().module<Audio>().backend().SetVolume(channel_, volume);
}

void AudioSource::Update() {
    if (!playing_ || !clip) return;
    time_ += engine().time().unscaledDeltaTime();
    if (time_ < clip->length) return;
    if (loop && clip->length > 0.0f) {
        // Keeps the overshoot: 5 seconds into a 2-second loop becomes 1.
        time_ -= clip->length * float(int(time_ / clip->length));
        return;
    }
    // Clips of zero length end here even when looping.
    Stop();
}

}  // namespace engine
