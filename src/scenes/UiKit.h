#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// Small builders for scene UI on the 1920 × 1080 canvas, so that scene files read as layouts.
namespace scenes::ui {

// Where a widget sits in its parent: anchor point of the parent, offset, size, and its own pivot.
struct Place {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};
};

// A place whose own pivot is the point of the parent it hangs from, so `position` is its margin from there.
constexpr Place Hang(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) { return {anchor, position, size, anchor}; }

inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};  // dims the game behind a panel
inline constexpr glm::vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
inline constexpr glm::vec4 kOffGrey{0.75f, 0.75f, 0.8f, 1.0f};
// The faces of an on/off toggle: far apart in hue and brightness, so the state reads at a glance.
inline constexpr glm::vec4 kToggleOn{0.16f, 0.68f, 0.24f, 1.0f};
inline constexpr glm::vec4 kToggleOff{0.3f, 0.31f, 0.36f, 1.0f};

// An empty widget covering its parent, to group a panel.
engine::GameObject& Group(engine::Scene& scene, engine::GameObject* parent, const std::string& name);

// A layer over its parent (or the whole screen) that swallows touches: a modal panel's backdrop.
engine::GameObject& Layer(engine::Scene& scene, engine::GameObject* parent, const std::string& name, glm::vec4 shade,
                          bool visible);

engine::Image& Picture(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                       const std::string& texture, const Place& place, glm::vec4 color = kWhite);

engine::Text& Label(engine::Scene& scene, engine::GameObject* parent, const std::string& name, const std::string& text,
                    const Place& place, float fontSize, glm::vec4 color = kWhite);

// A button with a picture, and an optional caption or icon drawn on top of it.
engine::Button& PressButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                            const std::string& texture, const Place& place, std::function<void()> onClick);
engine::Text& Caption(engine::Button& button, const std::string& text, float fontSize);
engine::Image& Icon(engine::Button& button, const std::string& texture, float inset = 24.0f);
// One state of a toggle at its right end: a face of its own colour with the state's word, shown in that state.
engine::GameObject& ToggleFace(engine::Button& toggle, const std::string& name, const std::string& word,
                               glm::vec4 face);

engine::Slider& ValueSlider(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                            const Place& place);

// The button on the first object of that name in the scene (null if there is none).
engine::Button* ButtonNamed(engine::Scene& scene, const std::string& name);

}  // namespace scenes::ui
