#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Engine.h"
#include "engine/ui/Widget.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class GeometryBatch;
struct TextureRegion;
class Image;
class RawImage;
class Text;
class Slider;
class Joystick;
class GameObject;

// Draws the UI over the 3D scene, widget by widget in Ui::WidgetsInOrder(): images (with fill amounts
// and rounded panels), raw images, texts, sliders, the joystick, then particles that live on the UI.
// Buttons show through the image on their object: darker and a little smaller while pressed, grey
// when not interactable. An object's roll turns its images about the rectangle's pivot.
// The UI and what moves in the scene go to the KeptFrame, which draws only what changed and ends the
// frame; a drawing module created after this one draws over the finished frame (an overlay). Drawing
// that stands above every widget but should be kept like them (the ad views) hands its shapes in
// through SetOverlay.
class UiRenderer : public Module {
public:
    explicit UiRenderer(Engine& engine);
    void Render() override;

    // Called each frame with the frame's batch after the last widget, before the frame is composed.
    using Overlay = std::function<void(GeometryBatch&, SDL_Renderer*, float canvasScale)>;
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    // Renders on workers the texts of a part of the UI that is about to show (hidden or not), so its
    // first frame does not render them; a number's other digits come too. Call it each frame until the
    // part shows: that also keeps the pieces from being freed meanwhile. True when all are ready.
    bool PrepareTexts(const GameObject& root);

private:
    struct Frame;  // one frame's renderer, batch and scale
    void DrawImage(Frame& f, const Image& image);
    void DrawRawImage(Frame& f, const RawImage& image);
    void DrawText(Frame& f, const Text& text);
    void DrawSlider(Frame& f, const Slider& slider);
    void DrawJoystick(Frame& f, const Joystick& joystick);
    void DrawUiParticles(Frame& f);
    void Quad(Frame& f, const TextureRegion& texture, Rect pixels, glm::vec4 uv, glm::vec4 color, float roll = 0.0f,
              glm::vec2 pivot = {0.5f, 0.5f});

    Engine& engine_;
    Overlay overlay_;
};

}  // namespace engine
