#pragma once
#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

// Plays named clips that move, turn and scale its object relative to where the clip found it.
class Animation : public Component {
public:
    struct Key {
        float time = 0.0f;
        glm::vec3 offset{0.0f};       // added to the local position
        glm::vec3 eulerOffset{0.0f};  // degrees, added to the local Euler angles
        glm::vec3 scale{1.0f};        // multiplies the local scale
    };
    struct Clip {
        std::vector<Key> keys;  // sorted by time
        bool loop = false;
        float length() const { return keys.empty() ? 0.0f : keys.back().time; }
    };

    void AddClip(std::string name, Clip clip) { clips_[std::move(name)] = std::move(clip); }
    bool Play(std::string_view name);  // from its start; false (and a log line) for an unknown clip
    void Stop();                       // back to the pose the clip started from
    bool isPlaying() const { return playing_ != nullptr; }
    const std::string& playingName() const { return playingName_; }

protected:
    void Update() override;

private:
    void Apply(const Key& key);
    static Key Sample(const Clip& clip, float t);

    std::map<std::string, Clip, std::less<>> clips_;
    const Clip* playing_ = nullptr;
    std::string playingName_;
    float time_ = 0.0f;
    glm::vec3 basePosition_{0.0f};
    glm::vec3 baseEuler_{0.0f};
    glm::vec3 baseScale_{1.0f};
};

}  // namespace engine
