#include "scenes/HomeWidgets.h"

#include "engine/ui/Widget.h"
#include "game/frontend/HomeScreen.h"
#include "game/frontend/Sound_Manager.h"

namespace scenes::home {

engine::Image& Panel(engine::Scene& scene, engine::GameObject* parent, const std::string& name, const ui::Place& place,
                     glm::vec4 color) {
    engine::Image& panel = ui::Picture(scene, parent, name, "", place, color);
    panel.rounded = true;
    return panel;
}

// A tinted button with an optional label and an optional icon (beside the label, or alone in the middle).
engine::Button& MenuButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const std::string& texture, const ui::Place& place, glm::vec4 color,
                           const std::string& label, const std::string& icon, std::function<void()> onClick) {
    engine::Button& button = ui::PressButton(scene, parent, name, texture, place, std::move(onClick));
    button.gameObject().GetComponent<engine::Image>()->color = color;
    const float height = place.size.y;
    if (!icon.empty() && label.empty()) ui::Icon(button, icon, height * 0.19f);
    if (!icon.empty() && !label.empty())
        ui::Picture(scene, &button.gameObject(), name + "_Icon", icon,
                    ui::Hang({0.0f, 0.5f}, {height * 0.25f, 0.0f}, {height * 0.62f, height * 0.62f}));
    if (!label.empty()) {
        const float shift = icon.empty() ? 0.0f : height * 0.3f;
        ui::Label(scene, &button.gameObject(), name + "_Label", label,
                  ui::Hang({0.5f, 0.5f}, {shift, 0.0f}, {place.size.x - shift, height}), height * 0.42f);
    }
    return button;
}

// A modal dialog: a veil that takes every touch and a rounded panel, by default in the middle. Starts hidden.
engine::GameObject& Dialog(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           glm::vec2 panelSize, const std::string& title, engine::GameObject** panel,
                           glm::vec2 offset) {
    engine::GameObject& dialog = ui::Layer(scene, parent, name, ui::kShade, true);
    // An opaque backing, so a dialog opened over another one hides it.
    Panel(scene, &dialog, name + "_Backing", ui::Hang({0.5f, 0.5f}, offset, panelSize - glm::vec2(60.0f)),
          {0.2f, 0.14f, 0.38f, 1.0f});
    engine::Image& body =
        ui::Picture(scene, &dialog, name + "_Panel", "ui/panel.png", ui::Hang({0.5f, 0.5f}, offset, panelSize));
    body.raycastTarget = true;
    if (!title.empty())
        ui::Label(scene, &body.gameObject(), name + "_Title", title,
                  ui::Hang({0.5f, 0.0f}, {0.0f, 30.0f}, {panelSize.x, 80.0f}), 60.0f, ui::kGold);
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
