#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL_mixer: a chunk per clip, a mixer channel per voice. The master volume scales
// every channel. Open() fails (one log line) when there is no audio device; the caller then keeps
// the silent backend.
class MixerBackend : public AudioBackend {
public:
    // The rate the game's sounds are made at. Mixing at it turns a sound into the mixer's stereo by
    // copying, not resampling, and mixes half the samples of 44.1 kHz; SDL converts the mixed stream
    // to what the device plays as it goes.
    static constexpr int kSoundRate = 22050;
    static std::unique_ptr<MixerBackend> Open(int rate = kSoundRate);
    ~MixerBackend() override;

    bool Load(AudioClip& clip, const std::string& path) override;
    void Unload(AudioClip& clip) override;
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetMasterVolume(float volume) override;
    void PauseAll(bool paused) override;

private:
    MixerBackend() = default;
    struct Channel {
        int generation = 0;  // a voice is (generation, channel): a reused channel is not stopped by an old voice
        float volume = 1.0f;
    };
    struct Sound;
    Mix_Chunk* Samples(const AudioClip& clip);  // loads them on first use; nullptr if unreadable
    bool Current(int voice, int* channel) const;
    void Apply(int channel);

    std::vector<Channel> channels_;
    float master_ = 1.0f;
    int frequency_ = kSoundRate;
    uint16_t format_ = 0;
    int channelCount_ = 2;
};

}  // namespace engine
