#pragma once
#include <glm/vec2.hpp>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"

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
