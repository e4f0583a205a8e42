/*
 * Helpers that build the widgets of a screen in code. Each builder creates a named object under
 * the given parent, adds its component, fills in the place and look, and returns a reference for
 * further changes. Caption, Icon and ToggleFace build on a finished button and measure it through
 * its size, so the button must have its place first; resizing it later leaves those children as
 * they were.
 */
#include "scenes/UiKit.h"

namespace scenes::ui {

namespace {
void Put(engine::Widget& w, const Place& place) {
    w.anchor = place.anchor;
    w.position = place.position;
    w.size = place.size;
    w.pivot = place.pivot;
}
}  // namespace

// Has no picture of its own: it only gives its children a full-size rectangle to be placed in.
engine::GameObject& Group(engine::Scene& scene, engine::GameObject* parent, const std::string& name) {
    engine::GameObject& group = scene.CreateObject(name, parent);
    group.AddComponent<engine::Widget>()->stretch = true;
    return group;
}

engine::GameObject& Layer(engine::Scene& scene, engine::GameObject* parent, const std::string& name, glm::vec4 shade,
                          bool visible) {
    engine::GameObject& layer = scene.CreateObject(name, parent);
    auto* backdrop = layer.AddComponent<engine::Image>();
    backdrop->stretch = true;
    backdrop->color = shade;
    // Makes the backdrop itself a target for the pointer, which Group has no image to be.
    backdrop->raycastTarget = true;
    layer.SetActive(visible);
    return layer;
}

engine::Image& Picture(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                       const std::string& texture, const Place& place, glm::vec4 color) {
    auto* image = scene.CreateObject(name, parent).AddComponent<engine::Image>();
    Put(*image, place);
    image->texture = texture;
    image->color = color;
    return *image;
}

engine::Text& Label(engine::Scene& scene, engine::GameObject* parent, const std::string& name, const std::string& text,
                    const Place& place, float fontSize, glm::vec4 color) {
    auto* label = scene.CreateObject(name, parent).AddComponent<engine::Text>();
    Put(*label, place);
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    return *label;
}

engine::Button& PressButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                            const std::string& texture, const Place& place, std::function<void()> onClick) {
    // Image and button sit on one object but are separate widgets, so both get the same place;
    // changing one later leaves the picture and the button's rectangle apart.
    engine::GameObject& object = scene.CreateObject(name, parent);
    // The picture first, so the button's own rectangle is drawn under its caption.
    auto* look = object.AddComponent<engine::Image>();
    Put(*look, place);
    look->texture = texture;
    auto* button = object.AddComponent<engine::Button>();
    Put(*button, place);
    // An empty function is left out, because calling an empty std::function throws.
    if (onClick) button->onClick.push_back(std::move(onClick));
    return *button;
}

engine::Text& Caption(engine::Button& button, const std::string& text, float fontSize) {
    engine::GameObject& owner = button.gameObject();
    return Label(owner.scene(), &owner, owner.name() + "_Text", text, Place{{0.5f, 0.5f}, {0.0f, 0.0f}, button.size},
                 fontSize);
}

// The inset comes off every side: a 200 by 100 button with an inset of 10 gets a 180 by 80 icon in
// its centre.
engine::Image& Icon(engine::Button& button, const std::string& texture, float inset) {
    engine::GameObject& owner = button.gameObject();
    const glm::vec2 size = button.size - glm::vec2(2.0f * inset);
    return Picture(owner.scene(), &owner, owner.name() + "_Icon", texture, Place{{0.5f, 0.5f}, {0.0f, 0.0f}, size});
}

// The face covers half the toggle's width and hangs from its right edge. For a 200 by 100 toggle
// it is 100 by 80, with a gap of 10 at the right, above and below, and its word is set at size 44.
engine::GameObject& ToggleFace(engine::Button& toggle, const std::string& name, const std::string& word,
                               glm::vec4 face) {
    engine::GameObject& owner = toggle.gameObject();
    const glm::vec2 size{toggle.size.x * 0.5f, toggle.size.y - 20.0f};
    engine::Image& look =
        Picture(owner.scene(), &owner, name, "", Place{{1.0f, 0.5f}, {-10.0f, 0.0f}, size, {1.0f, 0.5f}}, face);
    look.rounded = true;
    Label(owner.scene(), &look.gameObject(), name + "_Word", word, Place{{0.5f, 0.5f}, {0.0f, 0.0f}, size},
          size.y * 0.55f);
    return look.gameObject();
}

engine::Slider& ValueSlider(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                            const Place& place) {
    auto* slider = scene.CreateObject(name, parent).AddComponent<engine::Slider>();
    Put(*slider, place);
    return *slider;
}

// Searches in the scene's order and stops at the first object with the name. If that one has no
// button the result is null, even when a later namesake has one, so button names should be unique
// in a scene.
engine::Button* ButtonNamed(engine::Scene& scene, const std::string& name) {
    for (const auto& object : scene.objects())
        if (object->name() == name) return object->GetComponent<engine::Button>();
    return nullptr;
}

}  // namespace scenes::ui
