/*
 * Lists the active widgets in drawing order and routes each pointer to one of them. A press stores
 * the topmost target under the pointer's id. Later drags and the release go to that stored widget,
 * even when the pointer has left its rectangle. Release, pause, disabling or destruction ends the
 * hold.
 */
#include "engine/ui/Ui.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

namespace {
void Collect(GameObject& object, std::vector<Widget*>& out) {
    // An inactive object hides its whole subtree, so the walk stops here.
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components())
        if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->enabled()) out.push_back(w);
    for (GameObject* child : object.children()) Collect(*child, out);
}
}  // namespace

void Ui::SetScreenSize(int width, int height) {
    // A height of zero would make ScreenToCanvas() divide by zero.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
}

std::vector<Widget*> Ui::WidgetsInOrder() const {
    std::vector<Widget*> out;
    for (Scene* scene : {&engine_.scene(), &engine_.persistentScene()})
        for (const auto& o : scene->objects())
            if (o->parent() == nullptr) Collect(*o, out);
    return out;
}

Widget* Ui::HitTest(glm::vec2 p) const {
    std::vector<Widget*> widgets = WidgetsInOrder();
    // The last widget drawn is on top, so the search runs backwards.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->CanvasRect().Contains(p)) return *it;
    return nullptr;
}

void Ui::PlatformEvents() {
    // A paused application gets no touches: whatever covers it (a full-screen ad) takes them.
    if (engine_.applicationPaused()) return;
    for (const Pointer& pointer : engine_.input().pointers()) {
        const glm::vec2 p = ScreenToCanvas(pointer.position);
        if (pointer.pressed && !(covers_ && covers_(p))) {
            Widget* target = HitTest(p);
            if (target) {
                captured_[pointer.id] = Ref<Widget>(target);
                target->PointerDown(p);
            }
        }
        auto it = captured_.find(pointer.id);
        if (it == captured_.end()) continue;
        Widget* widget = it->second.get();
        // Checked after PointerDown too, as its handlers may disable or destroy the widget.
        if (widget == nullptr || !widget->isActiveAndEnabled()) {
            captured_.erase(it);
            continue;
        }
        if (pointer.down && !pointer.pressed) widget->PointerDrag(p);
        if (pointer.released) {
            // Erased before the call, because handlers may change captured_ and invalidate the
            // iterator.
            captured_.erase(it);
            widget->PointerUp(p, widget->CanvasRect().Contains(p));
        }
    }
}

void Ui::ApplicationPause(bool paused) {
    if (!paused) return;
    // The map is emptied before handlers run; passing false for over keeps a held button from
    // clicking.
    auto held = std::exchange(captured_, {});
    for (auto& [id, ref] : held)
        if (Widget* w = ref.get()) w->PointerUp(glm::vec2(-1.0f), false);
}

void Ui::ObjectDestroyed(GameObject& object) {
    std::erase_if(captured_, [&](const auto& entry) {
        Widget* w = entry.second.get();
        return w == nullptr || &w->gameObject() == &object;
    });
}

}  // namespace engine
