#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"

namespace engine {

// A burst of small coloured squares thrown out from the object, falling and fading over their life.
// Drawn in world space, or over the UI when the object is a UI widget (uiSpace).
class ParticleSystem : public Component {
public:
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float life = 1.0f;
        glm::vec4 color{1.0f};
    };

    int burstCount = 30;
    float lifetime = 1.2f;
    float speed = 3.0f;
    float gravity = 4.0f;
    float size = 0.15f;  // world units, or reference pixels in uiSpace
    bool uiSpace = false;
    // Draws from a stream of its own rather than the game's, so that a burst for show leaves every
    // later draw of the game as it was.
    bool ownRandom = false;
    std::vector<glm::vec4> colors{{1.0f, 0.85f, 0.2f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};

    void Play();  // throws out a new burst
    void Stop() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

protected:
    void Update() override;

private:
    std::vector<Particle> particles_;
    Random own_{0x5eed};
};

}  // namespace engine
