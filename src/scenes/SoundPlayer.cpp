/*
 * Builds one object with the sound manager on it and, under it, a child object with its own audio
 * source for each kind of sound. The manager is handed a pointer to each source. Menu music is set
 * to start by itself, while the play music source gets no clip here, only a list of tracks beside
 * it.
 */
#include "scenes/SoundPlayer.h"

#include <string>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "game/frontend/Sound_Manager.h"

namespace scenes {

namespace {
// An empty file name leaves the source without a clip, as Play_Music needs.
engine::AudioSource* AddSource(engine::GameObject& player, const char* name, const std::string& file) {
    engine::Scene& scene = player.scene();
    auto* source = scene.CreateObject(name, &player).AddComponent<engine::AudioSource>();
    if (!file.empty()) source->clip = scene.engine().module<engine::Audio>().Clip(file);
    return source;
}
}  // namespace

void AddSoundPlayer(engine::Scene& scene) {
    engine::GameObject& player = scene.CreateObject("SOUND");
    // The manager first, so that a copy can switch itself off before its sources wake.
    auto* sound = player.AddComponent<game::Sound_Manager>();

    engine::AudioSource* menu = AddSource(player, "Menu_Music", "sound/menu_music.wav");
    menu->loop = true;
    menu->playOnAwake = true;
    menu->volume = game::Sound_Manager::kMenuMusicVolume;
    sound->BG_Sound = menu;

    engine::AudioSource* play = AddSource(player, "Play_Music", "");
    play->loop = true;
    // Starts silent, so the volume has to be raised before a track is heard.
    play->volume = 0.0f;
    sound->Playarea_BG = play;
    // Appended in number order: play_track_1.wav goes in first and play_track_3.wav last.
    for (int track = 1; track <= 3; ++track)
        sound->Playarea_Clip.push_back(
            scene.engine().module<engine::Audio>().Clip("sound/play_track_" + std::to_string(track) + ".wav"));

    sound->BT_Sound = AddSource(player, "Click", "sound/click.wav");
    sound->BT_Sound_2 = AddSource(player, "Alert", "sound/alert.wav");
    sound->BT_Buy_Sound = AddSource(player, "Buy", "sound/buy.wav");
    sound->BT_SpinWheel = AddSource(player, "Spin", "sound/spin.wav");
    sound->LVL_Complete = AddSource(player, "Level_Complete", "sound/level_up.wav");
    sound->GAME_OVER = AddSource(player, "Game_Over", "sound/gameover.wav");
    // Clock, Horn and Alert share one file but not one source, so each can be started or stopped
    // without touching the others.
    sound->Clock = AddSource(player, "Clock", "sound/alert.wav");
    sound->Horn_S = AddSource(player, "Horn", "sound/alert.wav");
    sound->POINT_Collect_S = AddSource(player, "Point_Collect", "sound/point_collect.wav");
}

}  // namespace scenes
