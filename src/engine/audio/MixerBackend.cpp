#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/Log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
constexpr int kVoiceStride = 1024;  // voice = generation * stride + channel

// 16-bit sound at the mixer's rate or half of it, mono or stereo, made into the mixer's 16-bit
// stereo here: SDL's general resampler takes some 130 ms for the game's sounds at start, this a few
// milliseconds. The samples between two come from a windowed sinc over 16 neighbours, so the sound
// stays band-limited as SDL's would be. nullptr for any other layout.
Mix_Chunk* ToDeviceStereo(const SDL_AudioSpec& in, const Uint8* data, Uint32 bytes, int rate, Uint16 format,
                          int channels) {
    const int factor = in.freq > 0 && rate % in.freq == 0 ? rate / in.freq : 0;
    if (format != AUDIO_S16SYS || channels != 2 || in.format != AUDIO_S16SYS || (factor != 1 && factor != 2) ||
        (in.channels != 1 && in.channels != 2))
        return nullptr;
    constexpr int kTaps = 8;  // on each side
    static const std::array<float, 2 * kTaps> taps = [] {
        std::array<float, 2 * kTaps> t{};
        float sum = 0.0f;
        for (int k = 0; k < 2 * kTaps; ++k) {
            const double x = k - kTaps + 0.5, pi = 3.14159265358979;  // distance to the new sample
            const double window = 0.5 + 0.5 * std::cos(pi * x / (kTaps + 0.5));
            t[size_t(k)] = float(std::sin(pi * x) / (pi * x) * window);
            sum += t[size_t(k)];
        }
        for (float& v : t) v /= sum;
        return t;
    }();
    const long frames = long(bytes / (2u * in.channels));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    auto* out = static_cast<Sint16*>(SDL_malloc(size_t(frames) * size_t(factor) * 4));
    if (!chunk || !out) {
        SDL_free(chunk);
        SDL_free(out);
        return nullptr;
    }
    // Each side on its own, padded with silence so the filter needs no bounds.
    std::vector<float> side(factor == 2 ? size_t(frames) + 2 * kTaps : 0, 0.0f);
    const auto* samples = reinterpret_cast<const Sint16*>(data);
    for (int c = 0; c < 2; ++c) {
        if (c == 1 && in.channels == 1) {
            for (long f = 0; f < frames * factor; ++f) out[2 * f + 1] = out[2 * f];  // both sides alike
            break;
        }
        const int from = in.channels == 2 ? c : 0;
        if (factor == 2)
            for (long f = 0; f < frames; ++f) side[size_t(f + kTaps)] = samples[f * in.channels + from];
        Sint16* o = out + c;
        for (long f = 0; f < frames; ++f) {
            *o = samples[f * in.channels + from];
            o += 2;
            if (factor == 1) continue;
            const float* near = side.data() + f + 1;  // the 16 samples about the new one
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // four running sums: no chain of dependent adds
            for (int k = 0; k < 2 * kTaps; k += 4)
                for (int j = 0; j < 4; ++j) sum[j] += taps[size_t(k + j)] * near[k + j];
            const float v = (sum[0] + sum[1]) + (sum[2] + sum[3]);
            *o = Sint16(std::clamp(v + (v < 0.0f ? -0.5f : 0.5f), -32768.0f, 32767.0f));
            o += 2;
        }
    }
    // Mix_FreeChunk frees both with SDL_free, as for a chunk it loaded itself.
    chunk->allocated = 1;
    chunk->abuf = reinterpret_cast<Uint8*>(out);
    chunk->alen = Uint32(frames * factor * 4);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

Mix_Chunk* LoadSound(const std::string& path, int rate, Uint16 format, int channels) {
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &bytes)) return Mix_LoadWAV(path.c_str());
    Mix_Chunk* chunk = ToDeviceStereo(wav, data, bytes, rate, format, channels);
    SDL_FreeWAV(data);
    return chunk ? chunk : Mix_LoadWAV(path.c_str());
}
}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::Open(int rate) {
    // No change allowed: the mixer runs at `rate` whatever the device's own rate is.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Log::Error(std::string("Audio: no sound device (") + SDL_GetError() + "); the game stays silent");
        return nullptr;
    }
    std::unique_ptr<MixerBackend> backend(new MixerBackend());
    Mix_AllocateChannels(kChannels);
    backend->channels_.resize(kChannels);
    Uint16 format = 0;
    int channels = 2;
    Mix_QuerySpec(&backend->frequency_, &format, &channels);
    backend->format_ = format;
    backend->channelCount_ = channels;
    return backend;
}

MixerBackend::~MixerBackend() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A sound is read and made into the device's layout when it first plays: a screen that never plays
// a track neither waits for it at start nor holds it.
struct MixerBackend::Sound {
    std::string path;
    Mix_Chunk* chunk = nullptr;
    bool failed = false;
};

bool MixerBackend::Load(AudioClip& clip, const std::string& path) {
    Unload(clip);
    clip.length = std::max(0.0f, WavLength(path));
    if (WavLength(path) < 0.0f) return false;
    clip.backendData = new Sound{path};
    return true;
}

void MixerBackend::Unload(AudioClip& clip) {
    auto* sound = static_cast<Sound*>(clip.backendData);
    if (sound && sound->chunk) Mix_FreeChunk(sound->chunk);
    delete sound;
    clip.backendData = nullptr;
}

Mix_Chunk* MixerBackend::Samples(const AudioClip& clip) {
    auto* sound = static_cast<Sound*>(clip.backendData);
    if (!sound || sound->failed) return nullptr;
    if (!sound->chunk) sound->chunk = LoadSound(sound->path, frequency_, format_, channelCount_);
    if (!sound->chunk) {
        sound->failed = true;
        Log::Error("Audio: cannot read the sound in '" + sound->path + "' (" + Mix_GetError() + "); it stays silent");
    }
    return sound->chunk;
}

int MixerBackend::Play(const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = Samples(clip);
    if (!chunk) return -1;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= int(channels_.size())) return -1;
    Channel& c = channels_[size_t(channel)];
    c.generation = (c.generation + 1) % 1000000;
    c.volume = std::clamp(volume, 0.0f, 1.0f);
    Apply(channel);
    return c.generation * kVoiceStride + channel;
}

bool MixerBackend::Current(int voice, int* channel) const {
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
    Mix_Volume(channel, int(std::lround(channels_[size_t(channel)].volume * master_ * MIX_MAX_VOLUME)));
}

void MixerBackend::PauseAll(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine
