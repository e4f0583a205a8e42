#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL_mixer: a chunk per clip, a mixer channel per voice. The master volume scales
// every channel. Open() fails (one log line) when there is no audio device; the caller then keeps
// the silent backend.
class MixerBackend : public AudioBackend {
public:
    static std::unique_ptr<MixerBackend> Open();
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
    int frequency_ = 22050;
    uint16_t format_ = 0;
    int channelCount_ = 2;
};

}  // namespace engine
