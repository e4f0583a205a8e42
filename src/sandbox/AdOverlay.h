#pragma once
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/GeometryBatch.h"
#include "engine/ui/Widget.h"
#include "sandbox/AdSandbox.h"

namespace services {

// What the phone's ad SDK views would draw, drawn above everything the game draws: a full-screen
// test creative with its countdown and close button, banner strips at their corners, native panels.
// It also takes the player's input for them: while a full-screen ad is up every touch is the ad's
// (the close button once usable, elsewhere a click) and the back key closes it once it may close;
// a touch on a banner or native panel is a click on it and never reaches the game's widgets below.
// Its input runs after the game's UI; it draws as the last of the UI, inside the kept frame, so a still
// ad costs a still frame nothing. It reads the sandbox the engine was handed.
class AdOverlay : public engine::Module {
public:
    explicit AdOverlay(engine::Engine& engine);
    ~AdOverlay() override;

    void PlatformEvents() override;
    void EndOfFrame() override;

    // The line a test creative of that network carries once the player declined personalised ads ("" before).
    static std::string PersonalisationNote(const ads::AdSandbox& sandbox, const std::string& network);

    // Layout in canvas units on a canvas of that size, for the input and the drawing alike.
    static engine::Rect CloseButtonRect(glm::vec2 canvas);

private:
    void Draw(engine::GeometryBatch& batch, SDL_Renderer* renderer, float canvasScale);
    ads::AdSandbox* sandbox() const { return engine_.service<ads::AdSandbox>(); }
    glm::vec2 CanvasSize() const;
    bool Covers(glm::vec2 canvasPoint) const;
    const ads::AdSandbox::Placement* PlacementAt(glm::vec2 canvasPoint) const;

    engine::Engine& engine_;
    // What was on the screen when the frame ended: a touch can only land on an ad the player saw, never
    // on one that the same touch's button has just put up.
    bool fullScreenSeen_ = false;
    std::vector<int> placementsSeen_;
    int bannersSeen_ = 0;
};

}  // namespace services
