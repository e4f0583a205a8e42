/*
 * Hangs a chain of points from the kite's lower tip and draws each gap between neighbours as a
 * line. Start builds the chain only for a listed texture; otherwise the nodes stay empty and
 * Update returns at once. Update then swings the knots after the tip and hands their positions to
 * the lines.
 */
#include "game/flight/KiteTail.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"

namespace game {

namespace {
constexpr float kShapeHeight = 3.0f;  // the kite size the knot length is given for
constexpr float kDamping = 0.9f;      // share of its speed a knot keeps each frame (air drag)
}  // namespace

void KiteTail::Start() {
    const auto* shape = gameObject().GetComponent<engine::Renderer>();
    const engine::MaterialRef m = shape ? shape->material() : nullptr;
    const auto look =
        std::find_if(Looks.begin(), Looks.end(), [&](const Look& l) { return m && l.texture == m->texture; });
    if (look == Looks.end() || knots < 2) return;
    const glm::vec3 tip = Tip();
    nodes_.assign(size_t(knots), tip);
    for (int i = 0; i < knots; ++i) nodes_[size_t(i)].y -= knotLength * float(i);
    // Equal positions mean no speed: the tail starts at rest.
    previous_ = nodes_;
    for (int i = 1; i < knots; ++i) {
        auto* line = gameObject().scene().CreateObject("Kite_Tail", &gameObject()).AddComponent<engine::LineRenderer>();
        // Tapers towards the end: with 7 knots and width 0.12 the first piece is about 0.111 wide,
        // the last about 0.069.
        line->startWidth = line->endWidth = width * (1.0f - 0.5f * float(i) / float(knots));
        line->startColor = line->endColor = look->colour;
        line->pieces = 1;
        pieces_.push_back(line);
    }
}

glm::vec3 KiteTail::Tip() const {
    const auto* shape = gameObject().GetComponent<engine::Renderer>();
    if (!shape) return transform().position();
    return glm::vec3(shape->DrawMatrix() * glm::vec4(0.0f, -shape->size.y * 0.5f, 0.0f, 1.0f));
}

void KiteTail::Update() {
    const float dt = engine().time().deltaTime();
    if (nodes_.empty() || dt <= 0.0f) return;
    time_ += dt;
    const auto* shape = gameObject().GetComponent<engine::Renderer>();
    // A shape 6 units tall doubles the default knot length to 0.8.
    const float knot = knotLength * (shape ? shape->size.y / kShapeHeight : 1.0f);
    // Each knot swings on after the one above it, falls a little, and is held at its length.
    nodes_[0] = Tip();
    const glm::vec3 wind{0.6f * std::sin(time_ * 1.3f), 0.0f, 0.2f};
    // Runs from the top down, since each knot is held to the one above it, already moved.
    for (size_t i = 1; i < nodes_.size(); ++i) {
        const glm::vec3 was = nodes_[i];
        // Speed is not stored but read from the last two positions, so the old position must be
        // saved before the knot is pulled back to its length.
        nodes_[i] += (nodes_[i] - previous_[i]) * kDamping + (glm::vec3(0.0f, -gravity, 0.0f) + wind) * dt * dt;
        previous_[i] = was;
        const glm::vec3 d = nodes_[i] - nodes_[i - 1];
        const float length = glm::length(d);
        nodes_[i] = nodes_[i - 1] + (length > 1e-5f ? d / length : glm::vec3(0.0f, -1.0f, 0.0f)) * knot;
    }
    for (size_t i = 0; i < pieces_.size(); ++i)
        if (engine::LineRenderer* line = pieces_[i].get()) {
            line->SetPosition(0, nodes_[i]);
            line->SetPosition(1, nodes_[i + 1]);
        }
}

}  // namespace game
