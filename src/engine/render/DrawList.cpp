#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr float kMaxAffineErrorPixels = 6.0f;
constexpr int kMaxSplits = 4;
// Half the least width of a string on screen, in pixels.
constexpr float kMinHalfWidth = 0.6f;

// Straight down, less its part along the chord: a string hangs across its length, a vertical one not at all.
glm::vec3 SagDirection(glm::vec3 chord) {
    const float length = glm::length(chord);
    if (length < 1e-6f) return glm::vec3(0.0f);
    const glm::vec3 along = chord / length;
    const glm::vec3 down{0.0f, -1.0f, 0.0f};
    return down - along * glm::dot(down, along);
}

// The material a renderer wears, without taking a share of it.
const Material* FirstMaterial(const Renderer& r) {
    return r.materials().empty() ? nullptr : r.materials().front().get();
}

template <typename T, typename F>
void ForEachEnabled(Engine& engine, F&& f) {
    for (T* t : engine.ComponentsOf<T>()) {
        const GameObject& object = t->gameObject();
        if (t->enabled() && !object.destroying() && object.activeInHierarchy()) f(*t);
    }
}

class Collector {
public:
    explicit Collector(const Projection& projection) : projection_(projection) {}

    // A view-space polygon: cut, projected, kept when anything of it is left.
    void Add(const Corners& polygon, const std::string* texture) {
        Corners cut = projection_.ClipNear(polygon);
        if (cut.size() < 3) return;
        float depth = 0.0f;
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (ViewVertex& v : cut) {
            depth += v.position.z;
            v.position = projection_.ToScreen(v.position);
            lo = glm::min(lo, glm::vec2(v.position));
            hi = glm::max(hi, glm::vec2(v.position));
        }
        // Wholly off screen: nothing to draw (the ground reaches far to the sides and under the camera).
        const glm::vec2 screen = projection_.screenSize();
        if (hi.x < 0.0f || hi.y < 0.0f || lo.x > screen.x || lo.y > screen.y) return;
        depth /= float(cut.size());
        items.push_back(DrawItem{cut, texture, depth, addingStatic});
    }

    void AddRenderer(const Renderer& r) {
        const Material* m = FirstMaterial(r);
        const glm::vec4 color = m ? m->color : glm::vec4(1.0f);
        const std::string* texture = m && !m->texture.empty() ? &m->texture : nullptr;
        const glm::mat4 toWorld = r.DrawMatrix();
        const glm::vec2 half = r.size * 0.5f;
        auto corner = [&](float x, float y, glm::vec2 uv) {
            return ViewVertex{projection_.ToView(glm::vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f))), uv, color};
        };
        if (r.shape == Renderer::Shape::Diamond) {
            Add({corner(0, half.y, {0.5f, 0.0f}), corner(half.x, 0, {1.0f, 0.5f}), corner(0, -half.y, {0.5f, 1.0f}),
                 corner(-half.x, 0, {0.0f, 0.5f})},
                texture);
            return;
        }
        // Tiled quads are cut into one cell per repeat of the texture (SDL does not wrap textures).
        const glm::vec2 tiling =
            m ? glm::clamp(glm::round(m->tiling), glm::vec2(1.0f), glm::vec2(64.0f)) : glm::vec2(1.0f);
        const glm::ivec2 cells(tiling);
        for (int j = 0; j < cells.y; ++j)
            for (int i = 0; i < cells.x; ++i) {
                const float x0 = -half.x + r.size.x * float(i) / float(cells.x);
                const float x1 = -half.x + r.size.x * float(i + 1) / float(cells.x);
                const float y0 = half.y - r.size.y * float(j) / float(cells.y);
                const float y1 = half.y - r.size.y * float(j + 1) / float(cells.y);
                AddCell(
                    {corner(x0, y0, {0, 0}), corner(x1, y0, {1, 0}), corner(x1, y1, {1, 1}), corner(x0, y1, {0, 1})},
                    texture, 0);
            }
    }

    // SDL maps textures affinely: a cell whose corners differ much in depth shows the error, the more
    // the bigger it is on screen. Such a cell is split until the error is a few pixels (each piece
    // then also sorts on its own).
    void AddCell(const std::array<ViewVertex, 4>& q, const std::string* texture, int level) {
        const float near = projection_.nearClip();
        float nearest = q[0].position.z, farthest = q[0].position.z;
        for (const ViewVertex& v : q) {
            nearest = std::min(nearest, v.position.z);
            farthest = std::max(farthest, v.position.z);
        }
        if (farthest < near) return;
        glm::vec2 lo(1e30f), hi(-1e30f);
        std::array<glm::vec3, 4> onScreen;
        for (size_t k = 0; k < q.size(); ++k) {
            onScreen[k] = projection_.ToScreen(q[k].position);
            lo = glm::min(lo, glm::vec2(onScreen[k]));
            hi = glm::max(hi, glm::vec2(onScreen[k]));
        }
        // Wholly in front and off screen: neither split nor drawn.
        const glm::vec2 screen = projection_.screenSize();
        if (nearest >= near && (hi.x < 0.0f || hi.y < 0.0f || lo.x > screen.x || lo.y > screen.y)) return;
        // Cells cut by the near plane are mostly off screen: only a few splits for them.
        const int maxLevel = nearest < near ? kMaxSplits - 2 : kMaxSplits;
        const glm::vec2 extent = glm::min(hi - lo, glm::vec2(4096.0f));
        const float affineError = std::max(extent.x, extent.y) * (1.0f - std::max(nearest, near) / farthest) * 0.25f;
        if (level < maxLevel && affineError > kMaxAffineErrorPixels) {
            Split(q, texture, level);
            return;
        }
        if (nearest < near) return Add({q[0], q[1], q[2], q[3]}, texture);
        // Wholly in front and on screen: nothing to cut, and the corners are projected already.
        DrawItem item{{}, texture, 0.0f, addingStatic};
        for (size_t k = 0; k < q.size(); ++k) {
            item.depth += q[k].position.z;
            item.corners.push_back(ViewVertex{onScreen[k], q[k].uv, q[k].color});
        }
        item.depth /= float(q.size());
        items.push_back(item);
    }

    void Split(const std::array<ViewVertex, 4>& q, const std::string* texture, int level) {
        auto mid = [](const ViewVertex& a, const ViewVertex& b) {
            return ViewVertex{(a.position + b.position) * 0.5f, (a.uv + b.uv) * 0.5f, (a.color + b.color) * 0.5f};
        };
        const ViewVertex top = mid(q[0], q[1]), right = mid(q[1], q[2]), bottom = mid(q[2], q[3]),
                         left = mid(q[3], q[0]);
        const ViewVertex centre = mid(top, bottom);
        AddCell({q[0], top, centre, left}, texture, level + 1);
        AddCell({top, q[1], right, centre}, texture, level + 1);
        AddCell({centre, right, q[2], bottom}, texture, level + 1);
        AddCell({left, centre, bottom, q[3]}, texture, level + 1);
    }

    // A string: a thin strip facing the camera, in pieces so that it sorts well against the kites.
    void AddLine(const LineRenderer& line) {
        const int pieces = std::clamp(line.pieces, 1, 64);
        const glm::vec3 a = line.GetPosition(0), b = line.GetPosition(1);
        const glm::vec3 drop = SagDirection(b - a) * line.sag;
        // A hanging string is a parabola below its chord, deepest in the middle.
        auto at = [&](float t) { return projection_.ToView(glm::mix(a, b, t) + drop * (4.0f * t * (1.0f - t))); };
        glm::vec3 from = at(0.0f);
        for (int k = 0; k < pieces; ++k) {
            const float t0 = float(k) / float(pieces), t1 = float(k + 1) / float(pieces);
            const glm::vec3 to = at(t1);
            AddStrip(from, to, glm::mix(line.startWidth, line.endWidth, t0),
                     glm::mix(line.startWidth, line.endWidth, t1), glm::mix(line.startColor, line.endColor, t0),
                     glm::mix(line.startColor, line.endColor, t1));
            from = to;
        }
    }

    void AddParticles(const ParticleSystem& system) {
        for (const ParticleSystem::Particle& p : system.particles()) {
            const glm::vec3 v = projection_.ToView(p.position);
            if (v.z < projection_.nearClip()) continue;
            const glm::vec3 s = projection_.ToScreen(v);
            const float half = std::max(1.0f, system.size * 0.5f * projection_.pixelsPerUnitAt(v.z));
            glm::vec4 color = p.color;
            color.a *= std::clamp(1.0f - p.age / std::max(p.life, 1e-3f), 0.0f, 1.0f);
            DrawItem item;
            item.depth = v.z;
            for (glm::vec2 d : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
                item.corners.push_back(ViewVertex{{s.x + d.x * half, s.y + d.y * half, v.z}, {0, 0}, color});
            items.push_back(std::move(item));
        }
    }

    std::vector<DrawItem> items;
    bool addingStatic = false;  // items added now come from a static renderer

private:
    void AddStrip(glm::vec3 va, glm::vec3 vb, float wa, float wb, glm::vec4 ca, glm::vec4 cb) {
        const float near = projection_.nearClip();
        if (va.z < near && vb.z < near) return;
        // Cut the piece at the near plane.
        if (va.z < near || vb.z < near) {
            const float t = (near - va.z) / (vb.z - va.z);
            const glm::vec3 cut = glm::mix(va, vb, t);
            const float wc = glm::mix(wa, wb, t);
            const glm::vec4 cc = glm::mix(ca, cb, t);
            if (va.z < near) {
                va = cut, wa = wc, ca = cc;
            } else {
                vb = cut, wb = wc, cb = cc;
            }
        }
        const glm::vec3 sa = projection_.ToScreen(va), sb = projection_.ToScreen(vb);
        glm::vec2 dir(sb.x - sa.x, sb.y - sa.y);
        const float length = glm::length(dir);
        if (length < 1e-4f) return;
        dir /= length;
        const glm::vec2 side(-dir.y, dir.x);
        // Never thinner than about a pixel, so a far string stays visible.
        const float ha = std::max(kMinHalfWidth, wa * 0.5f * projection_.pixelsPerUnitAt(va.z));
        const float hb = std::max(kMinHalfWidth, wb * 0.5f * projection_.pixelsPerUnitAt(vb.z));
        // SDL fills by pixel centres without smoothing: a strip a pixel or two wide breaks into dashes
        // along a slant and grows in steps. A solid core with a pixel-wide fringe fading to clear on
        // each side covers every pixel it crosses and keeps its apparent width.
        const float coreA = std::max(ha - 0.5f, 0.0f), coreB = std::max(hb - 0.5f, 0.0f);
        const float depth = (va.z + vb.z) * 0.5f;
        auto at = [&](glm::vec3 s, float offset, glm::vec4 c) {
            return ViewVertex{{s.x + side.x * offset, s.y + side.y * offset, s.z}, {0, 0}, c};
        };
        const glm::vec4 clearA(glm::vec3(ca), 0.0f), clearB(glm::vec3(cb), 0.0f);
        items.push_back(
            DrawItem{{at(sa, coreA + 1.0f, clearA), at(sb, coreB + 1.0f, clearB), at(sb, coreB, cb), at(sa, coreA, ca)},
                     nullptr,
                     depth});
        if (coreA > 0.0f || coreB > 0.0f)
            items.push_back(DrawItem{
                {at(sa, coreA, ca), at(sb, coreB, cb), at(sb, -coreB, cb), at(sa, -coreA, ca)}, nullptr, depth});
        items.push_back(DrawItem{
            {at(sa, -coreA, ca), at(sb, -coreB, cb), at(sb, -coreB - 1.0f, clearB), at(sa, -coreA - 1.0f, clearA)},
            nullptr,
            depth});
    }

    const Projection& projection_;
};

}  // namespace

Camera* FindCamera(Engine& engine) {
    Camera* found = nullptr;
    ForEachEnabled<Camera>(engine, [&](Camera& c) {
        if (!found) found = &c;
    });
    return found;
}

std::vector<DrawItem> CollectDrawItems(Engine& engine, const Projection& projection, Layer layer) {
    Collector collector(projection);
    ForEachEnabled<Renderer>(engine, [&](Renderer& r) {
        const Layer own = r.isStatic ? Layer::Scenery : Layer::Moving;
        if (layer != Layer::All && layer != own) return;
        collector.addingStatic = r.isStatic;
        collector.AddRenderer(r);
        collector.addingStatic = false;
    });
    if (layer != Layer::Scenery) {
        ForEachEnabled<LineRenderer>(engine, [&](LineRenderer& l) { collector.AddLine(l); });
        ForEachEnabled<ParticleSystem>(engine, [&](ParticleSystem& p) {
            if (!p.uiSpace) collector.AddParticles(p);
        });
    }
    // Sorted by index, then copied once: the items are big enough that moving them in the sort costs.
    const std::vector<DrawItem>& items = collector.items;
    std::vector<uint32_t> order(items.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&items](uint32_t a, uint32_t b) { return items[a].depth > items[b].depth; });
    std::vector<DrawItem> sorted;
    sorted.reserve(items.size());
    for (uint32_t i : order) sorted.push_back(items[i]);
    return sorted;
}

uint64_t SceneryWatch::Version(Engine& engine) {
    if (!Unchanged(engine)) {
        Remember(engine);
        ++version_;
    }
    return version_;
}

bool SceneryWatch::Matches(const Seen& seen, const Renderer& r) {
    const Material* m = FirstMaterial(r);
    return seen.renderer.get() == &r && seen.shape == int(r.shape) && seen.size == r.size &&
           seen.drawEuler == r.drawEuler && seen.hasMaterial == bool(m) &&
           (!m || (seen.texture == m->texture && seen.color == m->color && seen.tiling == m->tiling));
}

bool SceneryWatch::Unchanged(Engine& engine) {
    size_t next = 0, place = 0;
    bool same = true;
    ForEachEnabled<Renderer>(engine, [&](const Renderer& r) {
        if (!same || !r.isStatic) return;
        if (next == seen_.size()) {
            same = false;
            return;
        }
        const Seen& seen = seen_[next++];
        if (!Matches(seen, r)) {
            same = false;
            return;
        }
        for (const Transform* t = &r.transform(); t != nullptr && same; t = t->parent())
            same = place < seen.placesEnd && places_[place++] == Place{t, t->changes()};
        same = same && place == seen.placesEnd;
    });
    return same && next == seen_.size();
}

void SceneryWatch::Remember(Engine& engine) {
    seen_.clear();
    places_.clear();
    ForEachEnabled<Renderer>(engine, [&](const Renderer& r) {
        if (!r.isStatic) return;
        for (const Transform* t = &r.transform(); t != nullptr; t = t->parent()) places_.push_back({t, t->changes()});
        Seen seen;
        seen.renderer = &r;
        seen.shape = int(r.shape);
        seen.size = r.size;
        seen.drawEuler = r.drawEuler;
        if (const Material* m = FirstMaterial(r)) {
            seen.hasMaterial = true;
            seen.texture = m->texture;
            seen.color = m->color;
            seen.tiling = m->tiling;
        }
        seen.placesEnd = places_.size();
        seen_.push_back(std::move(seen));
    });
}

std::vector<size_t> BatchOrder(const std::vector<DrawItem>& items, const std::vector<const void*>& keys) {
    struct Run {
        const void* key;
        glm::vec4 box;  // min x, min y, max x, max y of everything in it
        std::vector<size_t> members;
    };
    auto overlaps = [](glm::vec4 a, glm::vec4 b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; };
    std::vector<Run> runs;
    for (size_t i = 0; i < items.size(); ++i) {
        glm::vec4 box(1e30f, 1e30f, -1e30f, -1e30f);
        for (const ViewVertex& v : items[i].corners)
            box = {std::min(box.x, v.position.x), std::min(box.y, v.position.y), std::max(box.z, v.position.x),
                   std::max(box.w, v.position.y)};
        Run* home = nullptr;
        // Look back for a run of the same texture, past runs this item does not touch.
        for (size_t r = runs.size(); r-- > 0;) {
            if (runs[r].key == keys[i]) {
                home = &runs[r];
                break;
            }
            if (overlaps(runs[r].box, box)) break;
        }
        if (!home) {
            runs.push_back(Run{keys[i], box, {}});
            home = &runs.back();
        }
        home->members.push_back(i);
        home->box = {std::min(home->box.x, box.x), std::min(home->box.y, box.y), std::max(home->box.z, box.z),
                     std::max(home->box.w, box.w)};
    }
    std::vector<size_t> order;
    order.reserve(items.size());
    for (const Run& run : runs) order.insert(order.end(), run.members.begin(), run.members.end());
    return order;
}

}  // namespace engine
