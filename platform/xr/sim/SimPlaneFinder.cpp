/*
 * Grows detected planes from the spots on room surfaces that the view rays hit. Each surface has a
 * grid of cells: Observe gathers evidence per cell until it counts as mapped, and Update
 * periodically has Extract group mapped cells into connected parts. A part becomes a new plane,
 * extends the one it already carries, or merges several. The lists states_ and planes_ run in
 * parallel, so one index serves both and they must change together. Changes pile up until
 * TakeChanges hands them over as one tidied batch.
 */
#include "platform/xr/sim/SimPlaneFinder.h"

#include <algorithm>
#include <cmath>

namespace {
// Kinds not named here count as vertical, so a new horizontal kind needs its own case. The result
// also decides which detection switch applies in Extract.
PlaneAlignment AlignmentOf(SimSurfaceKind kind) {
    switch (kind) {
        case SimSurfaceKind::Floor:
        case SimSurfaceKind::FurnitureTop:
            return PlaneAlignment::HorizontalUp;
        case SimSurfaceKind::Ceiling:
        case SimSurfaceKind::FurnitureBottom:
            return PlaneAlignment::HorizontalDown;
        default:
            return PlaneAlignment::Vertical;
    }
}

// Positive when b lies left of the line from o to a, zero when the three are in line: (0,0),
// (1,0), (0,1) gives 1.
float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise convex hull (monotone chain).
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> p) {
    std::sort(p.begin(), p.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Removes equal neighbours, which is why the sort comes first. Fewer than three points are
    // returned as they are.
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    std::vector<glm::vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The second pass walks back from the last but one point to build the upper side. The limit t
    // keeps it from popping points of the finished lower side. Points in line are dropped, since a
    // cross product of zero also pops.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The walk ends on the starting point again, so that repeat is cut off.
    h.resize(k - 1);
    return h;
}
}  // namespace

void SimPlaneFinder::SetRoom(const SimRoom* room) {
    room_ = room;
    Clear();
    changes_ = {};
    grids_.clear();
    if (!room) return;
    // Surfaces that cannot carry planes get a grid too, because Observe looks grids up by the
    // surface's index. The grids point at the room's surfaces, which must stay in place while in
    // use.
    for (const SimSurface& s : room->surfaces()) {
        Grid g;
        g.surface = &s;
        if (s.planeCandidate) {
            glm::vec2 extent = s.max - s.min;
            // Rounds up so the whole face is covered: with cells of 0.1, a side of 1.05 would get
            // 11, the last one overhanging. Publish clamps that overhang away.
            g.size = glm::max(glm::ivec2(glm::ceil(extent / cellSize)), glm::ivec2(1));
        }
        const size_t n = static_cast<size_t>(g.size.x) * static_cast<size_t>(g.size.y);
        g.evidence.assign(n, 0);
        g.lastFrame.assign(n, -1);
        g.mapped.assign(n, 0);
        g.owner.assign(n, 0);
        grids_.push_back(std::move(g));
    }
}

// Forgets coverage as well as planes, so surfaces must be observed afresh. The id counter runs on,
// so a plane found again gets a new id.
void SimPlaneFinder::Clear() {
    for (const XRPlaneData& p : planes_) {
        changes_.removed.push_back(p.trackableId);
        // An empty entry keeps this list in step with removed, and says that no other plane took
        // over.
        changes_.removedSubsumedBy.push_back({});
    }
    planes_.clear();
    states_.clear();
    for (Grid& g : grids_) {
        std::fill(g.evidence.begin(), g.evidence.end(), 0.0f);
        std::fill(g.lastFrame.begin(), g.lastFrame.end(), -1);
        std::fill(g.mapped.begin(), g.mapped.end(), 0);
        std::fill(g.owner.begin(), g.owner.end(), 0);
        g.dirty = false;
    }
}

void SimPlaneFinder::Observe(const SimSurface& surface, glm::vec2 local, float quality,
                             float deltaTime, int frame) {
    if (surface.index < 0 || surface.index >= static_cast<int>(grids_.size())) return;
    Grid& g = grids_[static_cast<size_t>(surface.index)];
    if (g.size.x == 0) return;
    // floor sends a point just below the minimum to -1, where it is rejected, while plain
    // truncation would put it in cell 0.
    glm::ivec2 c = glm::ivec2(glm::floor((local - surface.min) / cellSize));
    if (c.x < 0 || c.y < 0 || c.x >= g.size.x || c.y >= g.size.y) return;
    const size_t i =
        static_cast<size_t>(c.y) * static_cast<size_t>(g.size.x) + static_cast<size_t>(c.x);
    // A cell gains evidence once per frame however many rays hit it, and the first hit's quality
    // is the one used. Mapped cells stay mapped until cleared.
    if (g.lastFrame[i] == frame || g.mapped[i]) return;
    g.lastFrame[i] = frame;
    // Evidence is time weighted by quality: at quality 0.5 a cell needs twice as long in view as
    // at 1.
    g.evidence[i] += deltaTime * quality;
    if (g.evidence[i] >= mappedAfter) {
        g.mapped[i] = 1;
        g.dirty = true;
    }
}

// The index fits states_ and planes_ alike, but goes stale as soon as a plane is erased.
int SimPlaneFinder::FindPlane(TrackableId id) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].id == id) return static_cast<int>(i);
    return -1;
}

void SimPlaneFinder::Update(double time, bool horizontal, bool vertical, bool tracking) {
    // Comes before the interval check, so a change of tracking state reaches the planes at once
    // rather than at the next extraction.
    if (tracking != lastTracking_) {
        lastTracking_ = tracking;
        for (XRPlaneData& p : planes_) {
            p.trackingState = tracking ? TrackingState::Tracking : TrackingState::Limited;
            changes_.updated.push_back(p.trackableId);
        }
    }
    // The small margin stops rounding in the time difference from delaying the update by a frame.
    if (time - lastUpdate_ + 1e-9 < updateInterval) return;
    lastUpdate_ = time;
    for (size_t i = 0; i < grids_.size(); ++i)
        if (grids_[i].dirty) Extract(grids_[i], static_cast<int>(i), horizontal, vertical);
}

void SimPlaneFinder::Extract(Grid& g, int gridIndex, bool horizontal, bool vertical) {
    g.dirty = false;
    const PlaneAlignment alignment = AlignmentOf(g.surface->kind);
    const bool wanted = alignment == PlaneAlignment::Vertical ? vertical : horizontal;
    if (!wanted) {
        g.dirty = true;  // keep the coverage for when detection is switched on
        return;
    }
    const int w = g.size.x, h = g.size.y;
    std::vector<int> component(g.mapped.size(), -1);
    std::vector<int> stack, cells;
    for (int start = 0; start < w * h; ++start) {
        if (!g.mapped[static_cast<size_t>(start)] || component[static_cast<size_t>(start)] >= 0)
            continue;
        cells.clear();
        // Flood fill through the four side neighbours; cells touching just at a corner stay in
        // separate parts. With 10 columns, cell 23 is x 3, y 2 and its neighbours are 22, 24, 13
        // and 33.
        stack.assign(1, start);
        component[static_cast<size_t>(start)] = start;
        while (!stack.empty()) {
            int c = stack.back();
            stack.pop_back();
            cells.push_back(c);
            const int x = c % w, y = c / w;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const size_t ni = static_cast<size_t>(n[1] * w + n[0]);
                if (!g.mapped[ni] || component[ni] >= 0) continue;
                component[ni] = start;
                stack.push_back(static_cast<int>(ni));
            }
        }
        std::sort(cells.begin(), cells.end());
        // Which planes this part already carries; the largest (older on a tie) keeps it.
        std::vector<int> owners;
        for (int c : cells)
            if (int o = g.owner[static_cast<size_t>(c)];
                o > 0 && std::find(owners.begin(), owners.end(), o) == owners.end())
                owners.push_back(o);
        // The owner grid stores the first half of a plane's id, with 0 for none. Ids count
        // upwards, so the smaller one is the older plane.
        int keep = -1;
        for (int o : owners) {
            int idx = FindPlane(TrackableId{static_cast<uint64_t>(o), 0});
            if (idx < 0) continue;
            if (keep < 0 ||
                states_[static_cast<size_t>(idx)].cells >
                    states_[static_cast<size_t>(keep)].cells ||
                (states_[static_cast<size_t>(idx)].cells ==
                     states_[static_cast<size_t>(keep)].cells &&
                 states_[static_cast<size_t>(idx)].id < states_[static_cast<size_t>(keep)].id))
                keep = idx;
        }
        if (keep < 0) {
            glm::ivec2 lo(w, h), hi(-1, -1);
            for (int c : cells)
                lo = glm::min(lo, glm::ivec2(c % w, c / w)),
                hi = glm::max(hi, glm::ivec2(c % w, c / w));
            const glm::vec2 extent = glm::vec2(hi - lo + 1) * cellSize;
            const float area = static_cast<float>(cells.size()) * cellSize * cellSize;
            // A part too small for a plane keeps its cells without an owner and is tried again
            // once another cell of this grid gets mapped.
            if (area < minArea || extent.x < minExtent || extent.y < minExtent) continue;
            PlaneState state;
            state.id = TrackableId{nextId_++, 0};
            state.grid = gridIndex;
            // The middle of the part's box becomes the plane's origin and is never moved later, so
            // the pose holds still while the boundary grows. Columns 2 to 5 span 2 to 6 in cell
            // units: (2 + 5 + 1) * 0.5 = 4.
            state.frameOrigin = g.surface->min + glm::vec2(lo + hi + 1) * 0.5f * cellSize;
            // Both lists must have the entry before Publish, which finds the plane's data by the
            // id's index.
            states_.push_back(state);
            planes_.push_back({});
            keep = static_cast<int>(states_.size()) - 1;
            Publish(states_.back(), g, cells, true);
            for (int c : cells) g.owner[static_cast<size_t>(c)] = static_cast<int>(state.id.subId1);
            continue;
        }
        const TrackableId keptId = states_[static_cast<size_t>(keep)].id;
        // The part has joined planes that used to be apart; the others are reported as absorbed by
        // the kept one.
        for (int o : owners) {
            TrackableId id{static_cast<uint64_t>(o), 0};
            if (id == keptId) continue;
            int idx = FindPlane(id);
            if (idx < 0) continue;
            changes_.removed.push_back(id);
            changes_.removedSubsumedBy.push_back(keptId);
            states_.erase(states_.begin() + idx);
            planes_.erase(planes_.begin() + idx);
        }
        // The erasures may have shifted the kept plane: at index 2, it moves to 1 when index 0
        // goes.
        keep = FindPlane(keptId);
        // Cells are never unmapped one by one, so an equal count means an unchanged shape and no
        // update is needed.
        if (static_cast<int>(cells.size()) != states_[static_cast<size_t>(keep)].cells)
            Publish(states_[static_cast<size_t>(keep)], g, cells, false);
        for (int c : cells) g.owner[static_cast<size_t>(c)] = static_cast<int>(keptId.subId1);
    }
}

// Rebuilds the plane's data from all its cells. The boundary is their convex hull, so an L-shaped
// part also covers its missing corner, while state.cells counts the real cells for choosing which
// plane survives a merge.
void SimPlaneFinder::Publish(PlaneState& state, const Grid& g, const std::vector<int>& cells,
                             bool isNew) {
    const SimSurface& s = *g.surface;
    const int w = g.size.x;
    std::vector<glm::vec2> corners;
    corners.reserve(cells.size() * 4);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int c : cells) {
        const glm::vec2 a = s.min + glm::vec2(c % w, c / w) * cellSize;
        for (glm::vec2 d : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)}) {
            // Clamp to the face so a plane never overhangs its edge.
            glm::vec2 p = glm::clamp(a + d * cellSize, s.min, s.max);
            corners.push_back(p);
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        }
    }
    std::vector<glm::vec2> hull = ConvexHull(std::move(corners));
    XRPlaneData& data = planes_[static_cast<size_t>(FindPlane(state.id))];
    data.trackableId = state.id;
    data.alignment = AlignmentOf(s.kind);
    data.trackingState = lastTracking_ ? TrackingState::Tracking : TrackingState::Limited;
    data.pose.position = s.World(state.frameOrigin);
    // The plane's local y is the surface normal, with u as x and v as z. The conversion expects a
    // pure rotation, so the three must be unit length, at right angles and right-handed.
    data.pose.rotation = glm::quat_cast(glm::mat3(s.u, s.normal, s.v));
    data.boundary.clear();
    // Boundary and centre are relative to the fixed origin, so the centre drifts away from zero as
    // the plane grows unevenly.
    for (glm::vec2 p : hull) data.boundary.push_back(p - state.frameOrigin);
    data.center = (lo + hi) * 0.5f - state.frameOrigin;
    data.size = hi - lo;
    state.cells = static_cast<int>(cells.size());
    (isNew ? changes_.added : changes_.updated).push_back(state.id);
}

XRPlaneChanges SimPlaneFinder::TakeChanges() {
    XRPlaneChanges out = std::move(changes_);
    changes_ = {};
    // A plane added and removed (or updated) in the same batch is reported once, as it ends.
    std::erase_if(out.updated, [&](const TrackableId& id) {
        // Must run before the loop below, which takes ids out of added and removed; updates to
        // such a plane would otherwise slip through.
        return std::find(out.added.begin(), out.added.end(), id) != out.added.end() ||
               std::find(out.removed.begin(), out.removed.end(), id) != out.removed.end();
    });
    std::sort(out.updated.begin(), out.updated.end());
    out.updated.erase(std::unique(out.updated.begin(), out.updated.end()), out.updated.end());
    // Planes that came and went within the batch vanish from it: added 7 and 8 with removed 7
    // leaves just added 8. Going backwards keeps the indexes still to visit valid.
    for (size_t i = out.added.size(); i-- > 0;) {
        auto r = std::find(out.removed.begin(), out.removed.end(), out.added[i]);
        if (r == out.removed.end()) continue;
        // Erased before the removed entry, since the position is computed from r, which that
        // erasure invalidates.
        out.removedSubsumedBy.erase(out.removedSubsumedBy.begin() + (r - out.removed.begin()));
        out.removed.erase(r);
        out.added.erase(out.added.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

// Counts cells in parts too small to be planes as well.
int SimPlaneFinder::mappedCellCount() const {
    int n = 0;
    for (const Grid& g : grids_)
        n += static_cast<int>(std::count(g.mapped.begin(), g.mapped.end(), 1));
    return n;
}
