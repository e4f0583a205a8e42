/*
 * Play() throws a burst into particles_, and Update() moves and ages the squares until each one's
 * own life runs out; a second Play() adds to those still flying.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Transform.h"

namespace engine {

void ParticleSystem::Play() {
    Random& random = ownRandom ? own_ : engine().random();
    const glm::vec3 origin = uiSpace ? glm::vec3(0.0f) : transform().position();
    for (int i = 0; i < burstCount; ++i) {
        const float angle = random.RangeFloat(0.0f, 6.2831853f);
        const float lift = random.RangeFloat(0.3f, 1.0f);
        const float s = speed * random.RangeFloat(0.5f, 1.0f);
        Particle p;
        p.position = origin;
        p.velocity = glm::vec3(std::cos(angle) * s, lift * s, std::sin(angle) * s * (uiSpace ? 0.0f : 1.0f));
        // Over the UI the angle turns in the X/Y plane, so squares also start downward; in the
        // world, lift sends them up at first.
        if (uiSpace) p.velocity.y = std::sin(angle) * s;
        p.life = lifetime * random.RangeFloat(0.6f, 1.0f);
        p.color = colors.empty() ? glm::vec4(1.0f) : colors[size_t(i) % colors.size()];
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    const float dt = engine().time().deltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace engine
