#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class LineRenderer;
}

namespace game {

// A paper tail hanging from the bottom tip of a kite whose picture has one, swinging after the kite
// as it moves. Sits beside the kite's renderer; kites whose picture is not listed fly without.
class KiteTail : public engine::Component {
public:
    struct Look {
        std::string texture;  // the kite picture that carries a tail
        glm::vec4 colour{1.0f};
    };
    std::vector<Look> Looks;
    int knots = 7;
    float knotLength = 0.4f;  // world units, for a kite 3 units tall (it grows with the kite)
    float width = 0.12f;
    float gravity = 3.0f;

    bool hasTail() const { return !pieces_.empty(); }

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 Tip() const;
    std::vector<glm::vec3> nodes_, previous_;
    std::vector<engine::Ref<engine::LineRenderer>> pieces_;
    float time_ = 0.0f;
};

}  // namespace game
