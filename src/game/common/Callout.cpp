/*
 * Computes a call-out's whole look from its age alone, so the caller keeps the clock and calls
 * this every frame.
 */
#include "game/common/Callout.h"

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

void PopCallout(engine::GameObject* callout, float age, float seconds, float shake) {
    if (!callout) return;
    const bool showing = age < seconds;
    callout->SetActive(showing);
    if (!showing) return;
    // Grows linearly from 0.5 to 1.2 over the first 0.12 s, then eases back towards 1: at 0.22 s
    // it is about 1.07.
    const float grow = age < 0.12f ? 0.5f + age / 0.12f * 0.7f : 1.0f + 0.2f * std::exp(-(age - 0.12f) * 10.0f);
    callout->transform().SetLocalScale(glm::vec3(grow, grow, 1.0f));
    // Full until the last 0.3 s; with 0.15 s left it is 0.5.
    const float fade = std::clamp((seconds - age) / 0.3f, 0.0f, 1.0f);
    for (engine::GameObject* part : callout->children())
        if (auto* text = part->GetComponent<engine::Text>()) text->color.a = fade;
    if (auto* text = callout->GetComponent<engine::Text>()) {
        text->color.a = fade;
        // Only a shaking call-out stands in the middle; others keep the place the scene gave them.
        if (shake != 0.0f) text->position.x = shake * std::sin(age * 70.0f) * std::max(0.0f, 1.0f - age * 2.0f);
    }
}

}  // namespace game
