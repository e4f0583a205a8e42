#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource;

// What actually makes sound. The silent backend (headless runs, tests) plays nothing; lengths
// still come from the files so that clip timing holds.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool Load(AudioClip& clip, const std::string& path) = 0;  // fills length; false if unreadable
    virtual void Unload(AudioClip& clip) = 0;
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;  // a voice, or -1
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual void PauseAll(bool /*paused*/) {}  // every voice holds (true) or goes on where it stood
};

// The listener and the clip cache. Clips load once per file.
class Audio : public Module {
public:
    explicit Audio(Engine& engine);
    ~Audio() override;

    void UseBackend(std::unique_ptr<AudioBackend> backend);  // the default is silent
    AudioBackend& backend() { return *backend_; }

    // The clip for a file under the asset folder; a missing file logs once and gives a silent clip.
    AudioClipRef Clip(const std::string& file);

    float masterVolume() const { return masterVolume_; }  // the listener's volume, 0 … 1
    void SetMasterVolume(float volume);
    void ApplicationPause(bool paused) override { backend_->PauseAll(paused); }  // sound holds while paused

private:
    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<std::string, AudioClipRef> clips_;
    float masterVolume_ = 1.0f;
};

// Reads the length of a WAV file (PCM), or -1 when the file is not one.
float WavLength(const std::string& path);

// The asset folder: KITEDUEL_ASSETS if set, else the one the build was made from.
std::string AssetPath(const std::string& file);

}  // namespace engine
