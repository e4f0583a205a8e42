#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Projection.h"

namespace engine {

class Camera;
class Engine;

// One convex shape ready for the screen: corners in pixels (z keeps the view depth), a texture file
// (empty: plain colour), and the depth it is sorted by.
struct DrawItem {
    std::vector<ViewVertex> corners;
    std::string texture;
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

// A fingerprint of the scenery as it stands: which static renderers are shown, where, and wearing what.
uint64_t SceneryKey(Engine& engine);

// The order to draw sorted items in so that items with the same texture (key) come together where
// that changes nothing on screen: an item joins an earlier run of its texture unless it overlaps
// something drawn after that run. Returns item indices.
std::vector<size_t> BatchOrder(const std::vector<DrawItem>& items, const std::vector<const void*>& keys);

}  // namespace engine
