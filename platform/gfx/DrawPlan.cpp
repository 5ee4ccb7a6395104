/*
 * Turns a frame's item list into ordered batches for drawing. PlanDraws filters and culls the
 * items, wraps each survivor in an Entry with its world box, squared distance, queue and probe,
 * then splits them by queue: opaque entries are merged wherever their BatchKey matches and sorted
 * afterwards, transparent ones are sorted first and merged only with the batch just before them.
 * GroupByMesh does a simpler merge for shadows, with no culling or sorting. Batches hold pointers
 * to the caller's items, so those must outlive the plan and stay where they are.
 */
#include "platform/gfx/DrawPlan.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"

const Bounds& DrawItem::bounds() const {
    // Without localBounds the mesh is dereferenced, so PlanDraws checks for a missing mesh before
    // it asks for bounds.
    return localBounds ? *localBounds : mesh->bounds();
}

namespace detail {

bool OutsideFrustum(const Bounds& local, const glm::mat4& modelViewProj) {
    glm::vec3 lo = local.min(), hi = local.max();
    // Counts, per clip plane, how many of the eight box corners lie beyond it. Comparing with w
    // instead of dividing by it keeps the test valid for corners behind the eye: x = -3 with w = 2
    // is beyond the left plane because -3 < -2. A box that is off screen but not wholly beyond a
    // single plane is kept, which costs a draw but loses nothing visible.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        glm::vec4 p = modelViewProj *
                      glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int n : outside)
        if (n == 8) return true;
    return false;
}

int ChooseProbe(const std::vector<ReflectionProbeData>& probes, glm::vec3 point) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(probes.size()); ++i) {
        const ReflectionProbeData& p = probes[i];
        if (!p.enabled || !p.texture || !p.Contains(point)) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const ReflectionProbeData& b = probes[best];
        const float volume = p.size.x * p.size.y * p.size.z,
                    bestVolume = b.size.x * b.size.y * b.size.z;
        // Both comparisons are strict, so with equal importance and equal volume the probe listed
        // first stays chosen.
        if (p.importance > b.importance || (p.importance == b.importance && volume < bestVolume))
            best = i;
    }
    return best;
}

namespace {

struct Entry {
    const DrawItem* item;
    Bounds world;
    float distance;
    int queue;
    int probe;
};

Bounds Union(const Bounds& a, const Bounds& b) {
    return Bounds::FromMinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}

// Everything that must match for items to share one draw.
auto BatchKey(const Entry& e) {
    const DrawItem& i = *e.item;
    // Mesh, material and properties are compared by address: two materials with identical values
    // still make separate draws.
    return std::make_tuple(e.queue, i.sortingOrder, i.material->shader().get(), i.material, i.mesh,
                           i.submesh, i.properties, i.receiveShadows, e.probe);
}

// An item with joint matrices has a pose of its own, so the planners keep it in a batch by itself.
bool Skinned(const DrawItem& i) {
    return !i.jointMatrices.empty();
}

DrawBatch Start(const Entry& e) {
    return {{e.item}, e.world, e.distance, e.queue, e.probe};
}

void Add(DrawBatch& b, const Entry& e, bool farthest) {
    b.items.push_back(e.item);
    b.bounds = Union(b.bounds, e.world);
    // With squared distances 4 and 9 an opaque batch ends up with 4 and a transparent one with 9.
    b.distance = farthest ? std::max(b.distance, e.distance) : std::min(b.distance, e.distance);
}

}  // namespace

DrawPlan PlanDraws(const RenderFrame& frame, const glm::mat4& viewProj) {
    DrawPlan plan;
    const glm::vec3 eye = frame.camera.position();
    std::vector<Entry> opaque, transparent;
    for (const DrawItem& item : frame.items) {
        // The & 31 keeps the shift within the mask's low 32 bits, so layer 33 tests the same bit
        // as layer 1.
        if (!item.mesh || !item.material || !((frame.camera.cullingMask >> (item.layer & 31)) & 1))
            continue;
        if (OutsideFrustum(item.bounds(), viewProj * item.localToWorld)) {
            ++plan.culled;
            continue;
        }
        Bounds world = item.bounds().Transformed(item.localToWorld);
        // Measured to the centre of the world box and left squared, which sorts the same without a
        // square root: an offset of (0, 3, 4) gives 25.
        glm::vec3 d = world.center - eye;
        const int queue = item.material->renderQueue();
        Entry e{&item, world, glm::dot(d, d), queue,
                ChooseProbe(frame.reflectionProbes, world.center)};
        (queue > RenderQueue::GeometryLast ? transparent : opaque).push_back(e);
    }

    // Opaque: group by everything a draw shares, whatever the distance.
    std::map<decltype(BatchKey(opaque.front())), size_t> open;
    // open maps a key to the index of its newest batch; an index stays good while plan.opaque
    // grows, where a pointer would not.
    for (const Entry& e : opaque) {
        if (frame.instancing && !Skinned(*e.item)) {
            auto key = BatchKey(e);
            auto it = open.find(key);
            if (it != open.end() && plan.opaque[it->second].items.size() < kMaxInstances) {
                Add(plan.opaque[it->second], e, false);
                continue;
            }
            // A full batch is replaced here as the one to fill, so 600 matching items become
            // batches of 256, 256 and 88.
            open[key] = plan.opaque.size();
        }
        plan.opaque.push_back(Start(e));
    }
    // State changes are grouped by shader, material and mesh, ranked by first appearance rather
    // than by address, so the same scene draws in the same order on every run.
    std::unordered_map<const void*, int> rank;
    auto rankOf = [&rank](const void* p) {
        // The size is read before the insertion, so new pointers get 0, 1, 2 and so on, while a
        // known one keeps its rank.
        return rank.try_emplace(p, static_cast<int>(rank.size())).first->second;
    };
    std::vector<std::pair<std::array<int, 5>, size_t>> order;
    order.reserve(plan.opaque.size());
    for (size_t i = 0; i < plan.opaque.size(); ++i) {
        const DrawItem& x = *plan.opaque[i].items.front();
        order.push_back({{plan.opaque[i].queue, x.sortingOrder, rankOf(x.material->shader().get()),
                          rankOf(x.material), rankOf(x.mesh)},
                         i});
    }
    std::stable_sort(order.begin(), order.end(), [&plan](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        // Batches equal in all five values are drawn nearest first.
        return plan.opaque[a.second].distance < plan.opaque[b.second].distance;
    });
    std::vector<DrawBatch> sorted;
    sorted.reserve(order.size());
    for (const auto& o : order) sorted.push_back(std::move(plan.opaque[o.second]));
    plan.opaque = std::move(sorted);

    // Transparent: back to front; only neighbours in that order may share a draw.
    std::stable_sort(transparent.begin(), transparent.end(), [](const Entry& a, const Entry& b) {
        // Queue and sorting order outrank distance; a far item with a higher sorting order is
        // still drawn after a near one.
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.item->sortingOrder != b.item->sortingOrder)
            return a.item->sortingOrder < b.item->sortingOrder;
        return a.distance > b.distance;
    });
    for (const Entry& e : transparent) {
        if (frame.instancing && !plan.transparent.empty() && !Skinned(*e.item)) {
            DrawBatch& last = plan.transparent.back();
            // The last batch is put back into Entry form so that BatchKey can compare it. Looking
            // no further back keeps the blend order: items A, B, A stay three draws, since joining
            // both A's would move one across B.
            Entry previous{last.items.back(), last.bounds, last.distance, last.queue, last.probe};
            if (!Skinned(*previous.item) && BatchKey(previous) == BatchKey(e) &&
                last.items.size() < kMaxInstances) {
                Add(last, e, true);
                continue;
            }
        }
        plan.transparent.push_back(Start(e));
    }
    return plan;
}

std::vector<DrawBatch> GroupByMesh(const std::vector<const DrawItem*>& items, bool instancing) {
    static const int cutoff = ShaderProperties::PropertyToID("_Cutoff");
    std::vector<DrawBatch> out;
    std::map<std::tuple<const Mesh*, int, const Material*, const ShaderProperties*>, size_t> open;
    for (const DrawItem* item : items) {
        Entry e{item, item->bounds().Transformed(item->localToWorld), 0, 0, -1};
        if (instancing && !Skinned(*item)) {
            // Cut-out materials cast through their own texture, so they keep their material.
            const bool cutout = item->material->GetFloat(cutoff) > 0;
            // Other materials leave null in the last two slots, so items with different opaque
            // materials but the same submesh share a draw.
            auto key = std::make_tuple(item->mesh, item->submesh, cutout ? item->material : nullptr,
                                       cutout ? item->properties : nullptr);
            auto it = open.find(key);
            if (it != open.end() && out[it->second].items.size() < kMaxInstances) {
                Add(out[it->second], e, false);
                continue;
            }
            open[key] = out.size();
        }
        out.push_back(Start(e));
    }
    return out;
}

}  // namespace detail
