#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class Detect_Patch;

// Makes the duel readable: while it runs, the point where the strings cross and the rival are marked,
// a ring round the patch button empties over the duel's time and, in a card beside the crossing, the
// taps so far show large against the taps needed, popping at each tap, over a bar of the time left;
// the card's tint says who is ahead. The button looks lit during a duel and dimmed outside it.
class DuelMarks : public engine::Component {
public:
    engine::Ref<engine::GameObject> Cam;
    engine::Ref<Detect_Patch> Duel;
    engine::Ref<engine::GameObject> Player_Kite;
    engine::Ref<engine::GameObject> Player_Anchor;
    engine::Ref<engine::Image> Crossing_Mark;
    engine::Ref<engine::Image> Rival_Mark;
    engine::Ref<engine::Image> Timer_Ring;
    engine::Ref<engine::Text> Tap_Count;
    engine::Ref<engine::Image> Tap_Card;  // holds the count and the time bar; placed beside the crossing
    engine::Ref<engine::Image> Time_Bar;  // fills horizontally with the time left
    engine::Ref<engine::Image> Patch_Look;
    engine::Ref<engine::Text> Patch_Caption;
    glm::vec4 lit{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 dimmed{0.55f, 0.55f, 0.6f, 0.7f};
    glm::vec4 ahead{0.1f, 0.5f, 0.18f, 0.9f};    // the card when the taps so far would cut the rival
    glm::vec4 behind{0.62f, 0.1f, 0.08f, 0.9f};  // … and when they would not
    float cardAbove = 190.0f;                    // canvas units from the crossing up to the card's middle

protected:
    void Start() override;

private:
    void Mark();
    void ShowCount(const Detect_Patch* duel, bool on);
    void PlaceCard(std::optional<glm::vec2> crossing);

    long shownTaps_ = 0;
    double poppedAt_ = -1.0;
};

}  // namespace game
