/*
 * Each enable starts a routine that waits, then deactivates the object the component sits on.
 */
#include "game/ads/Dialog_Auto_Close.h"

#include "engine/GameObject.h"

namespace game {

void Dialog_Auto_Close::OnEnable() { StartRoutine(Close_Dialog()); }

engine::Routine Dialog_Auto_Close::Close_Dialog() {
    co_await Wait(kOpenSeconds);
    gameObject().SetActive(false);
}

}  // namespace game
