/*
 * Works out a widget's canvas rectangle recursively: the nearest ancestor with a Widget supplies
 * the parent rectangle, or the whole canvas does when there is none.
 */
#include "engine/ui/Widget.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Ui.h"

namespace engine {

Rect Widget::CanvasRect() const {
    Rect parent = engine().module<Ui>().CanvasBounds();
    for (GameObject* p = gameObject().parent(); p != nullptr; p = p->parent()) {
        if (auto* w = p->GetComponent<Widget>()) {
            parent = w->CanvasRect();
            break;
        }
    }
    const glm::vec3 scale = transform().localScale();
    Rect r;
    if (stretch) {
        r = parent;
    } else {
        r.w = size.x;
        r.h = size.y;
        // With parent x 0 and width 1920, anchor 0.5, position 10, width 100 and pivot 0.5, x is
        // 960 + 10 - 50 = 920.
        r.x = parent.x + parent.w * anchor.x + position.x - r.w * pivot.x;
        r.y = parent.y + parent.h * anchor.y + position.y - r.h * pivot.y;
    }
    // Scale about the pivot, as a pulsing button grows from its centre.
    const float px = r.x + r.w * pivot.x;
    const float py = r.y + r.h * pivot.y;
    r.w *= scale.x;
    r.h *= scale.y;
    r.x = px - r.w * pivot.x;
    r.y = py - r.h * pivot.y;
    return r;
}

}  // namespace engine
