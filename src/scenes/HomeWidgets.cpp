#include "scenes/HomeWidgets.h"

#include "engine/ui/Widget.h"
#include "game/frontend/HomeScreen.h"
#include "game/frontend/Sound_Manager.h"

namespace scenes::home {

namespace {
ui::Place At(const Spot& spot) { return ui::Place{spot.anchor, spot.position, spot.size, spot.anchor}; }
}  // namespace

// An empty widget covering its parent, to group a panel.
engine::GameObject& Group(engine::Scene& scene, const std::string& name, engine::GameObject* parent) {
    engine::GameObject& group = scene.CreateObject(name, parent);
    group.AddComponent<engine::Widget>()->stretch = true;
    return group;
}

engine::Image& AddImage(engine::Scene& scene, const std::string& name, engine::GameObject* parent, Spot spot,
                        const std::string& texture, glm::vec4 color) {
    engine::Image& image = ui::Picture(scene, parent, name, texture, At(spot), color);
    image.rounded = texture.empty();
    return image;
}

engine::Text& AddText(engine::Scene& scene, const std::string& name, engine::GameObject* parent, Spot spot,
                      const std::string& text, float fontSize, glm::vec4 color) {
    return ui::Label(scene, parent, name, text, At(spot), fontSize, color);
}

// A tinted button with an optional label and an optional icon (beside the label, or alone in the middle).
engine::Button& AddButton(engine::Scene& scene, const std::string& name, engine::GameObject* parent, Spot spot,
                          const std::string& texture, glm::vec4 color, const std::string& label,
                          const std::string& icon, std::function<void()> onClick) {
    engine::Button& button = ui::PressButton(scene, parent, name, texture, At(spot), std::move(onClick));
    button.gameObject().GetComponent<engine::Image>()->color = color;
    const float height = spot.size.y;
    if (!icon.empty() && label.empty()) ui::Icon(button, icon, height * 0.19f);
    if (!icon.empty() && !label.empty())
        AddImage(scene, name + "_Icon", &button.gameObject(),
                 {{0.0f, 0.5f}, {height * 0.25f, 0.0f}, {height * 0.62f, height * 0.62f}}, icon);
    if (!label.empty()) {
        const float shift = icon.empty() ? 0.0f : height * 0.3f;
        AddText(scene, name + "_Label", &button.gameObject(),
                {{0.5f, 0.5f}, {shift, 0.0f}, {spot.size.x - shift, height}}, label, height * 0.42f);
    }
    return button;
}

// A modal dialog: a veil that takes every touch and a rounded panel, by default in the middle. Starts hidden.
engine::GameObject& AddDialog(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                              glm::vec2 panelSize, const std::string& title, engine::GameObject** panel,
                              glm::vec2 offset) {
    engine::GameObject& dialog = ui::Layer(scene, name, ui::kShade, true, parent);
    // An opaque backing, so a dialog opened over another one hides it.
    AddImage(scene, name + "_Backing", &dialog, {{0.5f, 0.5f}, offset, panelSize - glm::vec2(60.0f)}, "",
             {0.2f, 0.14f, 0.38f, 1.0f});
    engine::Image& body = AddImage(scene, name + "_Panel", &dialog, {{0.5f, 0.5f}, offset, panelSize}, "ui/panel.png");
    body.raycastTarget = true;
    if (!title.empty())
        AddText(scene, name + "_Title", &body.gameObject(), {{0.5f, 0.0f}, {0.0f, 30.0f}, {panelSize.x, 80.0f}}, title,
                60.0f, ui::kGold);
    dialog.SetActive(false);
    *panel = &body.gameObject();
    return dialog;
}

// Panels open and close with the home screen's click.
std::function<void()> Show(engine::GameObject* object, bool shown) {
    return On(object, [shown](engine::GameObject& o) {
        o.SetActive(shown);
        if (auto* home = game::HomeScreen::instance) home->BT_PlaySound();
    });
}

// Dialogs open with the sound player's alert, when it is there.
std::function<void()> Open(engine::GameObject* dialog) {
    return On(dialog, [](engine::GameObject& o) {
        o.SetActive(true);
        if (auto* sound = game::Sound_Manager::instance) sound->Alert_Open_Sound();
    });
}

std::function<void()> Both(std::function<void()> a, std::function<void()> b) {
    return [a, b] {
        a();
        b();
    };
}

}  // namespace scenes::home
