/*
 * Finds sound files, reads their lengths from the WAV header and keeps one shared clip per file
 * name. Clips are loaded through the current backend, which is silent until UseBackend() puts
 * another in its place and moves the cached clips over to it.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/Log.h"

namespace engine {

namespace {
class SilentBackend : public AudioBackend {
public:
    bool Load(AudioClip& clip, const std::string& path) override {
        clip.length = std::max(0.0f, WavLength(path));
        return WavLength(path) >= 0.0f;
    }
    void Unload(AudioClip&) override {}
    // No voice: callers keep -1 and have nothing to stop or adjust later.
    int Play(const AudioClip&, float, bool) override { return -1; }
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    void SetMasterVolume(float) override {}
};

// WAV sizes are little-endian. Going through uint8_t keeps bytes from 128 up from being
// sign-extended into the higher bits.
uint32_t ReadU32(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}
}  // namespace

std::string AssetPath(const std::string& file) {
    // An empty variable counts as unset.
    const char* root = std::getenv("KITEDUEL_ASSETS");
    return std::string(root && *root ? root : KITEDUEL_ASSET_DIR) + "/" + file;
}

float WavLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[12];
    if (!in.read(header, 12) || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return -1.0f;
    uint32_t byteRate = 0;
    char chunk[8];
    while (in.read(chunk, 8)) {
        const uint32_t size = ReadU32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return -1.0f;
            byteRate = ReadU32(fmt + 8);
            // Skips the rest of a longer format chunk. Chunks are padded to even sizes, hence the
            // extra byte after an odd one.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // At 176400 bytes a second, 352800 bytes last 2 seconds. Data before any format chunk
            // leaves the rate 0 and is refused.
            return byteRate == 0 ? -1.0f : float(size) / float(byteRate);
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return -1.0f;
}

Audio::Audio(Engine&) : backend_(std::make_unique<SilentBackend>()) {}

Audio::~Audio() {
    for (auto& [file, clip] : clips_) backend_->Unload(*clip);
}

void Audio::UseBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend must release its data while it still exists; the new one cannot read it.
    for (auto& [file, clip] : clips_) backend_->Unload(*clip);
    backend_ = std::move(backend);
    for (auto& [file, clip] : clips_) backend_->Load(*clip, AssetPath(file));
    // A new backend has not heard the volume set so far.
    backend_->SetMasterVolume(masterVolume_);
}

AudioClipRef Audio::Clip(const std::string& file) {
    auto it = clips_.find(file);
    if (it != clips_.end()) return it->second;
    auto clip = std::make_shared<AudioClip>();
    clip->name = file;
    clip->file = file;
    if (!backend_->Load(*clip, AssetPath(file)))
        Log::Error("Audio: cannot read sound '" + AssetPath(file) + "'; it stays silent");
    // Clips that failed are kept too, so the error is not logged again for the same file.
    clips_.emplace(file, clip);
    return clip;
}

void Audio::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->SetMasterVolume(masterVolume_);
}

}  // namespace engine
