#pragma once
// What the camera's scene passes will draw, in order: items outside the view dropped, opaque
// items grouped so that one shader, material and mesh draw together (one instanced draw for
// items that share every per-draw value), transparent and additive items back to front.
// Pure CPU work, kept apart from GL so its order and counts can be checked directly.
#include <glm/glm.hpp>
#include <vector>

#include "platform/gfx/Bounds.h"
#include "platform/gfx/RenderFrame.h"

namespace detail {

// More items than this in one group become several draws.
constexpr int kMaxInstances = 256;

// One draw call's worth: a single item, or several drawn instanced.
struct DrawBatch {
    std::vector<const DrawItem*> items;
    Bounds bounds;       // world box around all of them
    float distance = 0;  // squared distance from the eye to the nearest (opaque) or farthest
    int queue = 0;
    int probe = -1;  // index into the frame's reflection probes; -1: the environment's
};

struct DrawPlan {
    std::vector<DrawBatch> opaque;       // queues up to RenderQueue::GeometryLast
    std::vector<DrawBatch> transparent;  // later queues
    int culled = 0;
};

// True when the box lies wholly outside one clip plane.
bool OutsideFrustum(const Bounds& local, const glm::mat4& modelViewProj);

// The probe reflecting on a point: the most important enabled probe whose box holds it, the
// smaller box on a tie; -1 for none.
int ChooseProbe(const std::vector<ReflectionProbeData>& probes, glm::vec3 point);

// Items without mesh or material, or whose layer the camera leaves out, are skipped without
// counting as culled.
DrawPlan PlanDraws(const RenderFrame& frame, const glm::mat4& viewProj);

// Groups items for the shadow map: only the mesh matters there (one depth shader for all).
std::vector<DrawBatch> GroupByMesh(const std::vector<const DrawItem*>& items, bool instancing);

}  // namespace detail
