/*
 * Plays clips on a fixed set of SDL_mixer channels and names each playback by an int that packs
 * the channel with its generation. Later calls unpack that int and do nothing if the channel has
 * since been reused. Each channel keeps its own volume, so a master change can recompute the
 * mixer's levels from it.
 */
#include "engine/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
// Must stay above kChannels, or the remainder would no longer give the channel back.
constexpr int kVoiceStride = 1024;  // voice = generation * stride + channel
}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error(std::string("Audio: no sound device (") + SDL_GetError() + "); the game stays silent");
        return nullptr;
    }
    std::unique_ptr<MixerBackend> backend(new MixerBackend());
    Mix_AllocateChannels(kChannels);
    backend->channels_.resize(kChannels);
    Uint16 format = 0;
    int channels = 2;
    // The device may have opened with other settings than those requested, so lengths are computed
    // from the actual ones.
    Mix_QuerySpec(&backend->frequency_, &format, &channels);
    backend->bytesPerSecond_ = backend->frequency_ * channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    return backend;
}

MixerBackend::~MixerBackend() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerBackend::Load(AudioClip& clip, const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        clip.length = 0.0f;
        return false;
    }
    clip.backendData = chunk;
    // Mix_LoadWAV converts to the output format, so 352800 bytes at 176400 per second last 2
    // seconds.
    clip.length = bytesPerSecond_ > 0 ? float(chunk->alen) / float(bytesPerSecond_) : 0.0f;
    return true;
}

void MixerBackend::Unload(AudioClip& clip) {
    if (clip.backendData) Mix_FreeChunk(static_cast<Mix_Chunk*>(clip.backendData));
    clip.backendData = nullptr;
}

int MixerBackend::Play(const AudioClip& clip, float volume, bool loop) {
    auto* chunk = static_cast<Mix_Chunk*>(clip.backendData);
    if (!chunk) return -1;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // Mix_PlayChannel gives -1 when no channel is free.
    if (channel < 0 || channel >= int(channels_.size())) return -1;
    Channel& c = channels_[size_t(channel)];
    // The wrap keeps the voice inside an int: at most 999999 * 1024 + 31 = 1023999007.
    c.generation = (c.generation + 1) % 1000000;
    c.volume = std::clamp(volume, 0.0f, 1.0f);
    Apply(channel);
    return c.generation * kVoiceStride + channel;
}

bool MixerBackend::Current(int voice, int* channel) const {
    // Rejects the -1 of a failed Play; voice 3077 unpacks to channel 5, generation 3.
    if (voice < 0) return false;
    *channel = voice % kVoiceStride;
    return *channel < int(channels_.size()) && channels_[size_t(*channel)].generation == voice / kVoiceStride;
}

void MixerBackend::Stop(int voice) {
    int channel = 0;
    if (Current(voice, &channel)) Mix_HaltChannel(channel);
}

void MixerBackend::SetVolume(int voice, float volume) {
    int channel = 0;
    if (!Current(voice, &channel)) return;
    channels_[size_t(channel)].volume = std::clamp(volume, 0.0f, 1.0f);
    Apply(channel);
}

void MixerBackend::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    for (int i = 0; i < int(channels_.size()); ++i) Apply(i);
}

void MixerBackend::Apply(int channel) {
    // Channel 0.5 under master 0.5 gives 32 of MIX_MAX_VOLUME's 128.
    Mix_Volume(channel, int(std::lround(channels_[size_t(channel)].volume * master_ * MIX_MAX_VOLUME)));
}

void MixerBackend::PauseAll(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine
