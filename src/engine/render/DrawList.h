#pragma once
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

// Every enabled renderer, line and world-space particle of the loaded scenes, projected, cut at the
// near plane, and sorted far to near (items at equal depth keep scene order).
std::vector<DrawItem> CollectDrawItems(Engine& engine, const Projection& projection);

// The order to draw sorted items in so that items with the same texture (key) come together where
// that changes nothing on screen: an item joins an earlier run of its texture unless it overlaps
// something drawn after that run. Returns item indices.
std::vector<size_t> BatchOrder(const std::vector<DrawItem>& items, const std::vector<const void*>& keys);

}  // namespace engine
