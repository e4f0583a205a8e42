#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerBackend.h"
#include "support/HeadlessRunner.h"

namespace engine {
namespace {

// SDL's dummy audio driver: real mixing, no speaker needed.
class MixerBackendTest : public ::testing::Test {
protected:
    MixerBackendTest() { SDL_setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(MixerBackendTest, PlaysStopsAndScalesVoicesByTheMasterVolume) {
    auto backend = MixerBackend::Open();
    ASSERT_NE(backend, nullptr);
    AudioClip click, music, missing;
    ASSERT_TRUE(backend->Load(click, AssetPath("sound/click.wav")));
    ASSERT_TRUE(backend->Load(music, AssetPath("sound/menu_music.wav")));
    EXPECT_FALSE(backend->Load(missing, AssetPath("sound/none.wav")));
    EXPECT_NEAR(music.length, 16.0f, 0.01f);
    EXPECT_NEAR(click.length, WavLength(AssetPath("sound/click.wav")), 0.01f);
    EXPECT_EQ(backend->Play(missing, 1.0f, false), -1);

    backend->SetMasterVolume(0.5f);
    const int voice = backend->Play(music, 0.8f, true);
    ASSERT_GE(voice, 0);
    const int channel = voice % 1024;
    EXPECT_TRUE(Mix_Playing(channel));
    EXPECT_EQ(Mix_Volume(channel, -1), 51);  // 0.8 × 0.5 of full
    backend->SetMasterVolume(0.0f);          // paused game: silent, still playing
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    EXPECT_TRUE(Mix_Playing(channel));
    backend->SetMasterVolume(1.0f);
    backend->SetVolume(voice, 0.25f);
    EXPECT_EQ(Mix_Volume(channel, -1), 32);

    // Once the voice is stopped and its channel replays something else, the old voice no longer reaches it.
    backend->Stop(voice);
    EXPECT_FALSE(Mix_Playing(channel));
    int reused = -1;
    for (int i = 0; i < 64 && reused < 0; ++i) {
        const int v = backend->Play(music, 1.0f, true);
        if (v % 1024 == channel) reused = v;
    }
    ASSERT_GE(reused, 0);
    EXPECT_NE(reused, voice);
    backend->Stop(voice);
    EXPECT_TRUE(Mix_Playing(channel));
    backend->Unload(click);
    backend->Unload(music);
    EXPECT_EQ(music.backendData, nullptr);
}

// The game's sounds (16-bit mono) skip SDL's converter: the same length as SDL's own conversion, and
// the same samples at the mixer's own rate (a copy to both sides), the same sound within a few
// percent of its loudness at twice that rate (resampled).
TEST_F(MixerBackendTest, SoundsMatchSdlsOwnConversion) {
    for (const int rate : {MixerBackend::kSoundRate, 2 * MixerBackend::kSoundRate})
        for (const char* file : {"sound/click.wav", "sound/snap.wav", "sound/menu_music.wav"}) {
            SCOPED_TRACE(std::string(file) + " at " + std::to_string(rate) + " Hz");
            auto backend = MixerBackend::Open(rate);
            ASSERT_NE(backend, nullptr);
            int opened = 0;
            ASSERT_EQ(Mix_QuerySpec(&opened, nullptr, nullptr), 1);
            EXPECT_EQ(opened, rate);
            AudioClip clip;
            ASSERT_TRUE(backend->Load(clip, AssetPath(file)));
            Mix_Chunk* sdl = Mix_LoadWAV(AssetPath(file).c_str());
            ASSERT_NE(sdl, nullptr);
            // Read when it first plays.
            const int voice = backend->Play(clip, 0.0f, false);
            ASSERT_GE(voice, 0);
            const Mix_Chunk* ours = Mix_GetChunk(voice % 1024);
            ASSERT_NE(ours, nullptr);
            ASSERT_EQ(ours->alen, sdl->alen);
            const auto* a = reinterpret_cast<const Sint16*>(ours->abuf);
            const auto* b = reinterpret_cast<const Sint16*>(sdl->abuf);
            double difference = 0.0, loudness = 0.0, most = 0.0;
            for (Uint32 i = 0; i < ours->alen / 2; ++i) {
                difference += std::abs(double(a[i]) - double(b[i]));
                most = std::max(most, std::abs(double(a[i]) - double(b[i])));
                loudness += std::abs(double(b[i]));
            }
            EXPECT_GT(loudness, 0.0);
            if (rate == MixerBackend::kSoundRate)
                EXPECT_LE(most, 1.0);  // SDL rounds through floats
            else
                EXPECT_LT(difference, loudness * 0.05);
            backend->Stop(voice);
            Mix_FreeChunk(sdl);
            backend->Unload(clip);
        }
}

TEST_F(MixerBackendTest, AudioSourcesPlayThroughIt) {
    Engine engine;
    auto backend = MixerBackend::Open();
    ASSERT_NE(backend, nullptr);
    engine.module<Audio>().UseBackend(std::move(backend));
    testsupport::HeadlessRunner run(engine);
    auto* source = engine.scene().CreateObject("Sound").AddComponent<AudioSource>();
    source->clip = engine.module<Audio>().Clip("sound/tap.wav");
    ASSERT_GT(source->clip->length, 0.05f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(Mix_Playing(-1), 0);
    run.Seconds(source->clip->length + 0.1);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace engine
