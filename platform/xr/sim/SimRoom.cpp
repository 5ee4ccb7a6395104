/*
 * Turns a room description into a list of flat oriented faces and answers ray, light and look
 * queries on them with closed-form geometry. Loading checks the definition, stores it, then
 * rebuilds the faces from it. Queries read both, since lights, rugs and ambient light stay in the
 * definition. A ray hit points into the face list, so it holds only until the next successful
 * load.
 */
#include "platform/xr/sim/SimRoom.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine/Json.h"
#include "platform/xr/ARRaycastManager.h"

// The Rec. 709 weights add up to 1, so a grey keeps its value: (0.5, 0.5, 0.5) gives 0.5.
float SimLuminance(glm::vec3 c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

bool SimRoom::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the room file " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    SimRoomDefinition definition;
    std::string parseError;
    Json j = ParseJson(text.str(), parseError);
    if (!parseError.empty()) {
        error = "room file " + path + ": " + parseError;
        return false;
    }
    if (std::string e = FromJson(j, definition); !e.empty()) {
        error = "room file " + path + ": " + e;
        return false;
    }
    if (!LoadDefinition(std::move(definition), error)) {
        error = "room file " + path + ": " + error;
        return false;
    }
    return true;
}

// The checks run before def_ is touched, so a rejected definition leaves the room loaded earlier
// as it was.
bool SimRoom::LoadDefinition(SimRoomDefinition definition, std::string& error) {
    if (definition.floor.size() < 3) {
        error = "the floor outline needs at least three points";
        return false;
    }
    // Negating the range also refuses NaN, which fails both comparisons; exactly 0.5 and exactly
    // 20 are refused too.
    if (!(definition.ceilingHeight > 0.5f && definition.ceilingHeight < 20)) {
        error = "ceilingHeight must lie between 0.5 and 20 metres";
        return false;
    }
    for (const auto& f : definition.furniture)
        if (!(f.max.x > f.min.x && f.max.y > f.min.y && f.max.z > f.min.z)) {
            error = "furniture '" + f.name + "' needs max above min on every axis";
            return false;
        }
    def_ = std::move(definition);
    Build();
    return true;
}

// u must be perpendicular to normal, or v loses its unit length and sizes along it stop being
// metres. The rectangle grows from origin along +u and +v, so callers pick the corner accordingly.
void SimRoom::AddRect(SimSurfaceKind kind, std::string name, glm::vec3 origin, glm::vec3 u,
                      glm::vec3 normal, glm::vec2 size, const SimLook& look) {
    SimSurface s;
    s.index = static_cast<int>(surfaces_.size());
    s.kind = kind;
    s.name = std::move(name);
    s.origin = origin;
    s.u = glm::normalize(u);
    s.normal = glm::normalize(normal);
    s.v = glm::cross(s.u, s.normal);
    // Keep (u, v) covering the rectangle from the origin: flip v's sign into the polygon.
    s.polygon = {{0, 0}, {size.x, 0}, {size.x, size.y}, {0, size.y}};
    s.look = look;
    s.planeCandidate = kind != SimSurfaceKind::FurnitureBottom;
    s.rectangle = true;
    surfaces_.push_back(std::move(s));
}

void SimRoom::Build() {
    surfaces_.clear();
    const auto& outline = def_.floor;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p);

    auto addPolygon = [&](SimSurfaceKind kind, const char* name, float height, glm::vec3 normal,
                          const SimLook& look) {
        SimSurface s;
        s.index = static_cast<int>(surfaces_.size());
        s.kind = kind;
        s.name = name;
        s.origin = {0, height, 0};
        s.normal = normal;
        s.u = {1, 0, 0};
        s.v = glm::cross(s.u, s.normal);  // floor: +z, ceiling: -z
        // The ceiling's v runs towards -z, so outline point (1, 2) is stored as (1, 2) for the
        // floor but (1, -2) for the ceiling.
        for (glm::vec2 p : outline) s.polygon.push_back(s.Local({p.x, height, p.y}));
        s.look = look;
        surfaces_.push_back(std::move(s));
    };
    // The floor has to be added first: FreeFloorArea takes surfaces_.front() as the floor.
    addPolygon(SimSurfaceKind::Floor, "floor", 0, {0, 1, 0}, def_.floorLook);
    addPolygon(SimSurfaceKind::Ceiling, "ceiling", def_.ceilingHeight, {0, -1, 0},
               def_.ceilingLook);

    // Walls: one per outline edge, facing into the room.
    for (size_t i = 0; i < outline.size(); ++i) {
        glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        glm::vec2 d = b - a;
        float length = glm::length(d);
        // A repeated outline point would divide by zero below. Its edge still uses up a number, so
        // wall names can have gaps.
        if (length < 1e-3f) continue;
        glm::vec3 u(d.x / length, 0, d.y / length);
        glm::vec3 inward(-u.z, 0, u.x);
        // Steps 1 cm off the middle of the edge and tests which side that is, so either winding
        // works. For the edge (0, 0) to (4, 0) the probe is (2, 0.01); if that is outside, the
        // normal is flipped.
        glm::vec2 mid = (a + b) * 0.5f + glm::vec2(inward.x, inward.z) * 0.01f;
        if (!XRPointInPolygon(mid, outline)) inward = -inward;
        // u x inward must point down so the rectangle (0..length, 0..height) spans upwards
        // along -v; build the frame from the top edge instead.
        glm::vec3 origin(a.x, def_.ceilingHeight, a.y);
        // The unflipped normal makes v point down, so the wall hangs from the ceiling; the flipped
        // one makes v point up, so it starts at the floor.
        if (glm::cross(u, inward).y > 0) origin.y = 0;
        AddRect(SimSurfaceKind::Wall, "wall " + std::to_string(i), origin, u, inward,
                {length, def_.ceilingHeight}, def_.wallLook);
    }
    for (const auto& f : def_.furniture) AddBox(f);
    for (size_t i = 0; i < def_.rugs.size(); ++i) {
        const SimRug& r = def_.rugs[i];
        AddRect(SimSurfaceKind::Rug, "rug " + std::to_string(i), {r.min.x, 0.003f, r.min.y},
                {1, 0, 0}, {0, 1, 0}, r.max - r.min, r.look);
        surfaces_.back().planeCandidate = false;
    }
    // Runs after the last face is added, because Raycast rejects hits outside these bounds.
    for (auto& s : surfaces_) {
        s.min = glm::vec2(1e9f), s.max = glm::vec2(-1e9f);
        for (glm::vec2 p : s.polygon) s.min = glm::min(s.min, p), s.max = glm::max(s.max, p);
    }
}

void SimRoom::AddBox(const SimFurniture& f) {
    const glm::vec3 lo = f.min, hi = f.max, size = hi - lo;
    const SimLook top = f.top ? *f.top : f.look;
    // Each face: origin at a corner, u along one edge, the other edge along v = u x normal.
    AddRect(SimSurfaceKind::FurnitureTop, f.name + " top", {lo.x, hi.y, lo.z}, {1, 0, 0}, {0, 1, 0},
            {size.x, size.z}, top);
    AddRect(SimSurfaceKind::FurnitureBottom, f.name + " bottom", {lo.x, lo.y, hi.z}, {1, 0, 0},
            {0, -1, 0}, {size.x, size.z}, f.look);
    // Sides: v = u x normal points up, so each starts at the bottom edge.
    AddRect(SimSurfaceKind::FurnitureSide, f.name + " front", {lo.x, lo.y, lo.z}, {1, 0, 0},
            {0, 0, -1}, {size.x, size.y}, f.look);
    AddRect(SimSurfaceKind::FurnitureSide, f.name + " back", {hi.x, lo.y, hi.z}, {-1, 0, 0},
            {0, 0, 1}, {size.x, size.y}, f.look);
    AddRect(SimSurfaceKind::FurnitureSide, f.name + " left", {lo.x, lo.y, hi.z}, {0, 0, -1},
            {-1, 0, 0}, {size.z, size.y}, f.look);
    AddRect(SimSurfaceKind::FurnitureSide, f.name + " right", {hi.x, lo.y, lo.z}, {0, 0, 1},
            {1, 0, 0}, {size.z, size.y}, f.look);
}

// direction needs unit length for maxDistance and the returned distance to be metres, since t
// counts in multiples of it.
std::optional<SimHit> SimRoom::Raycast(glm::vec3 origin, glm::vec3 direction,
                                       float maxDistance) const {
    std::optional<SimHit> best;
    float nearest = maxDistance;
    for (const SimSurface& s : surfaces_) {
        // A rug lies 3 mm above the floor and would be hit first; skipping it lets the ray reach
        // the floor, where LookAt picks the rug's look.
        if (s.kind == SimSurfaceKind::Rug) continue;
        const float denom = glm::dot(direction, s.normal);
        if (denom >= -1e-6f) continue;  // faces are seen from their front only
        const float t = glm::dot(s.origin - origin, s.normal) / denom;
        if (t < 0 || t >= nearest) continue;
        const glm::vec3 at = origin + direction * t;
        const glm::vec2 local = s.Local(at);
        if (local.x < s.min.x || local.y < s.min.y || local.x > s.max.x || local.y > s.max.y)
            continue;
        if (!s.rectangle && !XRPointInPolygon(local, s.polygon)) continue;
        nearest = t;
        best = SimHit{&s, t, at, local};
    }
    return best;
}

glm::vec3 SimRoom::Irradiance(glm::vec3 point, glm::vec3 normal) const {
    glm::vec3 e = def_.ambient;
    for (const SimLight& l : def_.lights) {
        if (!l.on) continue;
        if (l.type == "sun") {
            float c = std::max(0.0f, glm::dot(normal, -glm::normalize(l.direction)));
            e += l.color * l.intensity * c;
        } else {
            glm::vec3 d = l.position - point;
            // Holding the distance at 0.2 m or more avoids dividing by zero at the lamp. At 1 m,
            // intensity 1 adds 1 / 2 = 0.5 to a surface facing the lamp and 0.25 / 2 = 0.125 to
            // one facing away.
            float dist2 = std::max(glm::dot(d, d), 0.04f);
            float c = std::max(0.0f, glm::dot(normal, d / std::sqrt(dist2)));
            // Lamps light their surroundings a little even when facing away (shades, bounce).
            e += l.color * l.intensity * (0.25f + 0.75f * c) / (1.0f + dist2);
        }
    }
    return e * lightLevel;
}

// Leaves out ambient light and surface angle. A lamp of intensity 1 at 2 m gives 1 / (1 + 4) =
// 0.2; a sun has no falloff.
glm::vec3 SimRoom::LightAt(const SimLight& l, glm::vec3 point) const {
    if (!l.on) return glm::vec3(0);
    if (l.type == "sun") return l.color * l.intensity * lightLevel;
    const glm::vec3 d = l.position - point;
    return l.color * l.intensity * lightLevel / (1.0f + std::max(glm::dot(d, d), 0.04f));
}

bool SimRoom::SetLightOn(const std::string& name, bool on) {
    for (SimLight& l : def_.lights) {
        if (l.name != name) continue;
        l.on = on;
        // The glow changes on the built faces only; def_ keeps the emission that switching on
        // restores. Faces are found by the name prefix AddBox gave them, such as "lamp " in "lamp
        // top".
        for (const SimFurniture& f : def_.furniture)
            if (!l.shade.empty() && f.name == l.shade)
                for (SimSurface& s : surfaces_)
                    if (s.name.rfind(f.name + " ", 0) == 0 && s.kind != SimSurfaceKind::Rug)
                        s.look.emission =
                            on ? (s.kind == SimSurfaceKind::FurnitureTop && f.top ? f.top->emission
                                                                                  : f.look.emission)
                               : 0.0f;
        return true;
    }
    return false;
}

// Where rugs overlap, the first in the list wins. A rug's min.y and max.y hold z.
const SimLook& SimRoom::LookAt(const SimHit& hit) const {
    if (hit.surface->kind == SimSurfaceKind::Floor)
        for (const SimRug& r : def_.rugs)
            if (hit.point.x >= r.min.x && hit.point.x <= r.max.x && hit.point.z >= r.min.y &&
                hit.point.z <= r.max.y)
                return r.look;
    return hit.surface->look;
}

glm::vec3 SimRoom::Radiance(const SimHit& hit) const {
    const SimLook& look = LookAt(hit);
    return look.color * (Irradiance(hit.point, hit.surface->normal) + look.emission * lightLevel);
}

float SimRoom::Luminance(const SimHit& hit) const {
    return SimLuminance(Radiance(hit));
}

// Needs a built room. The floor's frame matches world x and z, so its bounds and polygon are used
// directly. Each free sample counts for 0.0025 square metres: 400 of them make 1.
float SimRoom::FreeFloorArea() const {
    // Sampled on a 5 cm grid: inside the outline and under no furniture.
    const auto& floor = surfaces_.front();
    const float step = 0.05f;
    int free = 0;
    for (float x = floor.min.x + step / 2; x < floor.max.x; x += step)
        for (float z = floor.min.y + step / 2; z < floor.max.y; z += step) {
            if (!XRPointInPolygon({x, z}, floor.polygon)) continue;
            bool covered = false;
            // A box whose underside is at 0.3 m or higher leaves the floor below it free.
            for (const auto& f : def_.furniture)
                covered = covered || (x >= f.min.x && x <= f.max.x && z >= f.min.z &&
                                      z <= f.max.z && f.min.y < 0.3f);
            free += !covered;
        }
    return static_cast<float>(free) * step * step;
}
