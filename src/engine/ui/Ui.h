#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <map>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/ui/Widget.h"

namespace engine {

// The canvas and pointer dispatch. Each frame (platform step) every pointer that went down is given
// to the topmost active raycast target under it, which then gets its drags and its release.
// The canvas is 1080 units high and as wide as the window's aspect makes it (1920 at 16:9).
class Ui : public Module {
public:
    static constexpr float kReferenceHeight = 1080.0f;

    explicit Ui(Engine& engine) : engine_(engine) {}

    void SetScreenSize(int width, int height);
    glm::ivec2 screenSize() const { return {width_, height_}; }
    float CanvasScale() const { return float(height_) / kReferenceHeight; }  // pixels per canvas unit
    Rect CanvasBounds() const { return Rect{0.0f, 0.0f, float(width_) / CanvasScale(), kReferenceHeight}; }
    glm::vec2 ScreenToCanvas(glm::vec2 screen) const { return screen / CanvasScale(); }

    // Widgets in drawing order: the scene's, then the persistent ones; parents before children.
    std::vector<Widget*> WidgetsInOrder() const;
    Widget* HitTest(glm::vec2 canvasPoint) const;  // topmost active raycast target there, or nullptr

    // Something drawn above the canvas (an ad) takes the presses where this says it covers.
    void SetCover(std::function<bool(glm::vec2 canvasPoint)> covers) { covers_ = std::move(covers); }

    void PlatformEvents() override;
    void ObjectDestroyed(GameObject& object) override;
    void ApplicationPause(bool paused) override;  // a pause lets go of every held widget, unclicked

private:
    Engine& engine_;
    int width_ = 1920;
    int height_ = 1080;
    std::function<bool(glm::vec2)> covers_;
    std::map<long, Ref<Widget>> captured_;  // pointer id → the widget it went down on
};

}  // namespace engine
