#pragma once
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Material.h"

namespace game {

// Lights the scenery for the sky the level shows: each sky picture has a tint that multiplies the
// scenery materials' own colours (an evening warmer, a dusk darker and bluer).
class SceneryTint : public engine::Component {
public:
    struct Tint {
        std::string sky;  // the sky picture
        glm::vec4 colour{1.0f};
    };
    std::vector<Tint> Tints;
    std::vector<engine::MaterialRef> Scenery;

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<glm::vec4> own_;  // the materials' colours as the scene made them
    std::string lit_ = "\n";      // the sky the scenery is lit for (none yet)
};

}  // namespace game
