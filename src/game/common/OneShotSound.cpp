/*
 * Plays a clip through a temporary scene object whose name doubles as the busy mark.
 */
#include "game/common/OneShotSound.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"

namespace game {

bool PlayOneShot(engine::Engine& engine, const engine::AudioClipRef& clip) {
    if (!clip || engine.Find("Sound") != nullptr) return false;
    engine::GameObject& sound = engine.scene().CreateObject("Sound");
    auto* source = sound.AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->volume = 1.0f;
    source->Play();
    // A clip of length 2 keeps the name taken for 2 seconds.
    engine.Destroy(&sound, clip->length);
    return true;
}

}  // namespace game
