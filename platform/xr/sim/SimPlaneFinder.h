#pragma once
// Plane discovery from what the camera has seen. Each face of the room that can hold a plane
// keeps a coverage grid (10 cm cells); a cell seen in enough frames (surface in view, in range,
// lit and detailed) is mapped. Connected mapped cells of one face form a plane once they reach
// the minimum size; the plane grows as more is mapped, and when two parts of one face join, the
// larger (older on a tie) subsumes the other, which is removed. A plane's frame stays where it
// was first found; its centre in that frame moves as it grows. Deterministic: the same
// observations in the same order give the same planes and ids.
#include <vector>

#include "platform/xr/XRProvider.h"
#include "platform/xr/sim/SimRoom.h"

class SimPlaneFinder {
public:
    float cellSize = 0.1f;
    float mappedAfter = 0.6f;     // seconds of good observation before a cell counts
    float minArea = 0.15f;        // square metres of mapped cells for a new plane
    float minExtent = 0.3f;       // metres along each axis
    float updateInterval = 0.1f;  // seconds between boundary updates

    void SetRoom(const SimRoom* room);
    // Removes every plane (recorded as removals) and forgets all coverage.
    void Clear();

    // One sample of the camera this frame: the face, the point on it, and how well it was seen
    // (0..1: detail, light, distance and angle together).
    void Observe(const SimSurface& surface, glm::vec2 local, float quality, float deltaTime,
                 int frame);
    // Turns new coverage into plane changes (at most every updateInterval).
    void Update(double time, bool horizontal, bool vertical, bool tracking);

    const std::vector<XRPlaneData>& planes() const { return planes_; }
    XRPlaneChanges TakeChanges();
    int mappedCellCount() const;

private:
    struct Grid {
        const SimSurface* surface = nullptr;
        glm::ivec2 size{0};
        std::vector<float> evidence;
        std::vector<int> lastFrame;
        std::vector<uint8_t> mapped;
        std::vector<int> owner;  // index into planeIds_ + 1, 0 for none
        bool dirty = false;
    };
    struct PlaneState {
        TrackableId id;
        int grid = 0;
        glm::vec2 frameOrigin{0};  // in the face's (u, v)
        int cells = 0;
    };
    void Extract(Grid& grid, int gridIndex, bool horizontal, bool vertical);
    void Publish(PlaneState& plane, const Grid& grid, const std::vector<int>& cells, bool isNew);
    int FindPlane(TrackableId id) const;

    const SimRoom* room_ = nullptr;
    std::vector<Grid> grids_;
    std::vector<PlaneState> states_;
    std::vector<XRPlaneData> planes_;  // parallel to states_
    XRPlaneChanges changes_;
    uint64_t nextId_ = 1;
    double lastUpdate_ = -1e9;
    bool lastTracking_ = false;
};
