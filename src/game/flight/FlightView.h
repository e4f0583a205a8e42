#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "engine/Routine.h"
#include "engine/render/Projection.h"
#include "engine/ui/Widget.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class AI_Kite;

// The play camera's view in canvas units (1080 high, as wide as the screen's aspect), so that what
// flies can be set against the HUD.
struct FlightView {
    engine::Projection projection;
    float scale = 1.0f;  // pixels per canvas unit
    glm::vec2 canvas{1920.0f, 1080.0f};

    // The view of the first camera on `camera` at the size the UI is laid out for.
    static FlightView Of(engine::Engine& engine, const engine::GameObject& camera);
    // Where a world point lies on the canvas; empty when it is behind the camera.
    std::optional<glm::vec2> ToCanvas(glm::vec3 world) const;
    // Canvas units from the middle of the view per unit of tangent (the lens's focal length).
    float focal() const { return projection.focal() / scale; }
    glm::vec2 centre() const { return canvas * 0.5f; }
};

// The box a kite's drawn shape covers on the canvas; empty when any of it is behind the camera.
std::optional<engine::Rect> KiteCanvasBox(const FlightView& view, const engine::GameObject& kite);
// Where two strings meet: the middle of the closest approach of segments a0–a1 and b0–b1.
glm::vec3 StringsMeet(glm::vec3 a0, glm::vec3 a1, glm::vec3 b0, glm::vec3 b1);
bool Overlap(const engine::Rect& a, const engine::Rect& b);
engine::Rect Grown(const engine::Rect& r, float by);

// Runs `place` now and then after every component's update of each frame, so that what it puts on
// the canvas sits where the kites are at the end of the frame (a component's routine).
engine::Routine AfterEveryMove(std::function<void()> place);

// The opponents still flying (not cut), and the one nearest a point (nullptr when there is none).
std::vector<AI_Kite*> FlyingRivals(engine::Engine& engine);
AI_Kite* NearestRival(engine::Engine& engine, glm::vec3 from);

}  // namespace game
