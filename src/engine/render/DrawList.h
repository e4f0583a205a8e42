#pragma once
#include <array>
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/render/Projection.h"

namespace engine {

class Camera;
class Engine;
class Renderer;
class Transform;

// The corners of a drawn shape, held in place: a frame makes hundreds of shapes, and a quad cut at
// the near plane has five corners at most.
class Corners {
public:
    static constexpr size_t kMax = 5;

    Corners() = default;
    Corners(std::initializer_list<ViewVertex> corners) {
        for (const ViewVertex& v : corners) push_back(v);
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void push_back(const ViewVertex& v) {
        assert(count_ < kMax);
        if (count_ < kMax) corners_[count_++] = v;
    }
    ViewVertex& operator[](size_t i) { return corners_[i]; }
    const ViewVertex& operator[](size_t i) const { return corners_[i]; }
    ViewVertex* begin() { return corners_.data(); }
    ViewVertex* end() { return corners_.data() + count_; }
    const ViewVertex* begin() const { return corners_.data(); }
    const ViewVertex* end() const { return corners_.data() + count_; }

private:
    std::array<ViewVertex, kMax> corners_;
    uint8_t count_ = 0;
};

// One convex shape ready for the screen: corners in pixels (z keeps the view depth), a texture file
// (none: plain colour), and the depth it is sorted by.
struct DrawItem {
    Corners corners;
    // The file named by the renderer's material, which outlives the frame the item is drawn in; never
    // an empty name.
    const std::string* texture = nullptr;
    float depth = 0.0f;
    bool isStatic = false;  // from a static renderer: part of the cached background
};

// The first enabled camera of the scene (then of the persistent objects), or nullptr.
Camera* FindCamera(Engine& engine);

// Which shapes to collect: static renderers are the scenery, everything else moves.
enum class Layer { All, Scenery, Moving };

// Every enabled renderer, line and world-space particle of the loaded scenes (of that layer),
// projected, cut at the near plane, and sorted far to near (items at equal depth keep scene order).
std::vector<DrawItem> CollectDrawItems(Engine& engine, const Projection& projection, Layer layer = Layer::All);

// Notices when the scenery changes: which static renderers are shown, where, and wearing what.
// Transforms count their changes, so a look walks each renderer's parents comparing counts, and
// compares the renderer's own few fields with what it saw last; nothing is hashed or multiplied.
class SceneryWatch {
public:
    // A number that stays the same while the scenery does, and changes with it.
    uint64_t Version(Engine& engine);

private:
    struct Seen {
        Ref<const Renderer> renderer;
        int shape = 0;
        glm::vec2 size{0.0f};
        glm::vec3 drawEuler{0.0f};
        bool hasMaterial = false;
        std::string texture;
        glm::vec4 color{0.0f};
        glm::vec2 tiling{0.0f};
        size_t placesEnd = 0;  // its transform and parents end there in places_
    };
    struct Place {
        const Transform* transform;
        uint64_t changes;
        bool operator==(const Place&) const = default;
    };
    static bool Matches(const Seen& seen, const Renderer& renderer);
    bool Unchanged(Engine& engine);
    void Remember(Engine& engine);

    std::vector<Seen> seen_;
    std::vector<Place> places_;
    uint64_t version_ = 0;
};

// The order to draw sorted items in so that items with the same texture (key) come together where
// that changes nothing on screen: an item joins an earlier run of its texture unless it overlaps
// something drawn after that run. Returns item indices.
std::vector<size_t> BatchOrder(const std::vector<DrawItem>& items, const std::vector<const void*>& keys);

}  // namespace engine
