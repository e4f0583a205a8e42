#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace engine {

// How a surface looks: a shader name, a tint and a texture file under assets/ (empty: plain colour).
struct Material {
    std::string name;
    std::string shader = "Standard";
    glm::vec4 color{1.0f};
    std::string texture;
    glm::vec2 tiling{1.0f, 1.0f};  // texture repeats across the surface (whole numbers; a ground tiles)

    static std::shared_ptr<Material> Make(std::string name, std::string texture = {},
                                          glm::vec4 color = glm::vec4(1.0f)) {
        auto m = std::make_shared<Material>();
        m->name = std::move(name);
        m->texture = std::move(texture);
        m->color = color;
        return m;
    }
    // A fresh material made with a named shader, as in "Sprites/Default" for lines.
    static std::shared_ptr<Material> WithShader(std::string shader) {
        auto m = std::make_shared<Material>();
        m->name = shader;
        m->shader = std::move(shader);
        return m;
    }
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
