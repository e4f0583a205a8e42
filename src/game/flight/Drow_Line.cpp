/*
 * Keeps a two-point line renderer stretched between two objects and gives it a changing sag. Start
 * picks one random colour and sets up the renderer; Update then moves the end points and calls
 * Hang, which compares the new length with the last frame's, so the points must be set first.
 */
#include "game/flight/Drow_Line.h"

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/LineRenderer.h"

namespace game {

namespace {
constexpr float kWidth = 0.025f;
constexpr float kPulledSpeed = 0.5f;  // world units a second of shortening that count as a pull
constexpr float kEase = 3.0f;         // how quickly the hang follows, per second
}  // namespace

glm::vec4 Drow_Line::Colour(int number) {
    static constexpr std::array<glm::vec4, 10> kColours{{
        {0.0f, 0.0f, 0.0f, 1.0f},                      // black
        {0.0f, 0.0f, 1.0f, 1.0f},                      // blue
        {0.0f, 1.0f, 1.0f, 1.0f},                      // cyan
        {0.5f, 0.5f, 0.5f, 1.0f},                      // grey
        {0.0f, 1.0f, 0.0f, 1.0f},                      // green
        {0.5f, 0.5f, 0.5f, 1.0f},                      // grey
        {1.0f, 0.0f, 1.0f, 1.0f},                      // magenta
        {1.0f, 1.0f, 1.0f, 1.0f},                      // white
        {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f},  // yellow
        {1.0f, 0.0f, 0.0f, 1.0f},                      // red
    }};
    // Checked before the cast to size_t, which would turn a negative number into a huge index.
    if (number < 0 || number >= int(kColours.size())) {
        engine::Log::Error("String colour " + std::to_string(number) + " is not one of 0 … 9; using black");
        return kColours[0];
    }
    return kColours[size_t(number)];
}

void Drow_Line::Start() {
    l = gameObject().GetComponent<engine::LineRenderer>();
    // Picked before the renderer check, so startColour and endColour give the chosen colour even
    // without a renderer. The range matches the table's ten entries.
    c1 = Colour(engine().random().RangeInclusive(0, 9));
    c2 = c1;
    engine::LineRenderer* line = l.get();
    if (!line) {
        engine::Log::Error("Drow_Line on '" + gameObject().name() + "' has no line renderer to draw with");
        return;
    }
    line->material = engine::Material::WithShader("Sprites/Default");
    line->startColor = c1;
    line->endColor = c2;
    line->startWidth = kWidth;
    line->endWidth = kWidth;
}

void Drow_Line::Update() {
    engine::LineRenderer* line = l.get();
    if (!line) return;
    // An end whose object is gone stays at its last position.
    if (engine::GameObject* a = Start_POS.get()) line->SetPosition(0, a->transform().position());
    if (engine::GameObject* b = End_POS.get()) line->SetPosition(1, b->transform().position());
    Hang(*line);
}

void Drow_Line::Hang(engine::LineRenderer& line) {
    const float dt = engine().time().deltaTime();
    const float length = glm::distance(line.GetPosition(0), line.GetPosition(1));
    // A negative lastLength_ marks the first call: the sag starts at its full value instead of
    // easing up from 0.
    if (lastLength_ < 0.0f) sag_ = sagPerLength * length;
    // With dt at 0 the sag is kept, which also avoids dividing by zero below.
    if (dt > 0.0f && lastLength_ >= 0.0f) {
        // A string that is being pulled in is drawn tight; it eases back as soon as it is let be.
        const bool pulled = (length - lastLength_) / dt < -kPulledSpeed;
        // A string 100 units long hangs 3.5 at rest and 1.05 while pulled.
        const float wanted = sagPerLength * length * (pulled ? pulledSag : 1.0f);
        // At dt = 0.02 the sag covers 6% of the gap, so 3.5 heading for 1.05 becomes 3.353. The
        // cap at 1 stops a long frame from overshooting.
        sag_ += (wanted - sag_) * std::min(1.0f, dt * kEase);
    }
    lastLength_ = length;
    line.sag = sag_;
}

}  // namespace game
