#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/render/Material.h"

namespace engine {

// Draws its object as a flat shape in the object's local X/Y plane, facing along its forward axis,
// wearing the first material of its list. Shown while the component is enabled.
class Renderer : public Component {
public:
    enum class Shape { Quad, Diamond };

    Shape shape = Shape::Quad;
    glm::vec2 size{1.0f, 1.0f};  // world units, before the object's scale
    // Never moves (scenery): drawn with the sky into a background that is kept while the view holds.
    bool isStatic = false;
    // An extra turn of the drawn shape only, degrees about its own axes (a kite's sway): the object's
    // transform, and so everything that reads it, is untouched.
    glm::vec3 drawEuler{0.0f};

    // Where the shape's own plane lies in the world, as drawn.
    glm::mat4 DrawMatrix() const {
        const glm::mat4 m = transform().localToWorld();
        if (drawEuler == glm::vec3(0.0f)) return m;
        return m * glm::mat4_cast(glm::quat(glm::radians(drawEuler)));
    }

    const std::vector<MaterialRef>& materials() const { return materials_; }
    void SetMaterials(std::vector<MaterialRef> materials) { materials_ = std::move(materials); }
    MaterialRef material() const { return materials_.empty() ? nullptr : materials_.front(); }
    void SetMaterial(MaterialRef m) {
        if (materials_.empty())
            materials_.push_back(std::move(m));
        else
            materials_.front() = std::move(m);
    }

private:
    std::vector<MaterialRef> materials_;
};

}  // namespace engine
