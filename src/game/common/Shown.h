#pragma once
#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"

namespace game {

// Scene references may be unset or gone: these do nothing then, as the game's rule for such calls is.
inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (auto* o = object.get()) o->SetActive(shown);
}
inline bool Shown(const engine::Ref<engine::GameObject>& object) {
    auto* o = object.get();
    return o != nullptr && o->activeSelf();
}
inline void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->text = text;
}

}  // namespace game
