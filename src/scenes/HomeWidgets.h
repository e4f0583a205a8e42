#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/UiKit.h"

// The home scene's widgets on top of the shared UI builders, and its button handlers.
namespace scenes::home {

// Festival colours of the menus.
inline constexpr glm::vec4 kSaffron{1.0f, 0.62f, 0.1f, 1.0f};
inline constexpr glm::vec4 kMagenta{0.9f, 0.2f, 0.55f, 1.0f};
inline constexpr glm::vec4 kTeal{0.1f, 0.7f, 0.65f, 1.0f};
inline constexpr glm::vec4 kGreen{0.3f, 0.78f, 0.3f, 1.0f};
inline constexpr glm::vec4 kRed{0.9f, 0.25f, 0.2f, 1.0f};

// A plain rounded panel in one colour.
engine::Image& Panel(engine::Scene& scene, engine::GameObject* parent, const std::string& name, const ui::Place& place,
                     glm::vec4 color = ui::kWhite);
// A tinted button with an optional label and an optional icon (beside the label, or alone in the middle).
engine::Button& MenuButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const std::string& texture, const ui::Place& place, glm::vec4 color,
                           const std::string& label, const std::string& icon, std::function<void()> onClick);
// A modal dialog: a veil that takes every touch and a rounded panel, by default in the middle. Hidden;
// *panel is the panel to fill.
engine::GameObject& Dialog(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           glm::vec2 panelSize, const std::string& title, engine::GameObject** panel,
                           glm::vec2 offset = {0.0f, 0.0f});

// A button handler that reaches its component only while it exists.
template <typename T, typename F>
std::function<void()> On(T* target, F action) {
    engine::Ref<T> handle(target);
    return [handle, action] {
        if (T* t = handle.get()) action(*t);
    };
}
// Shows or hides a panel, with the home screen's click.
std::function<void()> Show(engine::GameObject* object, bool shown);
// Opens a dialog, with the sound player's alert.
std::function<void()> Open(engine::GameObject* dialog);
std::function<void()> Both(std::function<void()> a, std::function<void()> b);

}  // namespace scenes::home
