#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Widget.h"

namespace game {

// When the player's own kite lies under a HUD control (the camera could not turn it clear), a ring is
// drawn over the HUD where the kite is, so it is never lost behind the slider, the stick or PATCH.
class OwnKiteMarker : public engine::Component {
public:
    engine::Ref<engine::GameObject> Cam;
    engine::Ref<engine::GameObject> Kite;
    std::vector<engine::Ref<engine::Widget>> Covers;  // the HUD controls that can hide the kite
    engine::Ref<engine::Image> Marker;                // on a layer over the HUD

    bool marking() const { return marking_; }

protected:
    void Start() override;

private:
    void Place();
    bool marking_ = false;
};

}  // namespace game
