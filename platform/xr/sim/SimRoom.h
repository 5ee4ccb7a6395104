#pragma once
// A simulated room: the floor outline, walls along it, a ceiling, furniture as boxes, and the
// lights. Read from content/rooms/NAME.json. Every flat face becomes a SimSurface with a frame
// (u, normal, v), a look (colour, pattern, how much visual detail it offers the tracker) and a
// polygon in its own (u, v) coordinates; rays and lighting are answered here analytically.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct SimLook {
    glm::vec3 color{0.7f};
    std::string pattern = "plain";  // plain, wood, tiles, rug, fabric, paint, plaster, sheet
    float detail = 0.5f;            // 0 featureless .. 1 richly textured
    float emission = 0;             // light of its own (a window, a lamp shade), as irradiance
    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("pattern", pattern);
        v("detail", detail);
        v("emission", emission);
    }
};

struct SimFurniture {
    std::string name;
    glm::vec3 min{0};
    glm::vec3 max{0};
    SimLook look;
    std::optional<SimLook> top;  // the upper face, when it differs
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("min", min);
        v("max", max);
        v("look", look);
        v("top", top);
    }
};

// A rug or mat: part of the floor with its own look (the floor still carries the plane).
struct SimRug {
    glm::vec2 min{0};  // x, z
    glm::vec2 max{0};
    SimLook look;
    template <class V>
    void Fields(V& v) {
        v("min", min);
        v("max", max);
        v("look", look);
    }
};

struct SimLight {
    std::string type = "lamp";  // sun (directional, through a window) or lamp (point)
    glm::vec3 position{0};
    glm::vec3 direction{0, -1, 0};  // sun: the way the light travels
    glm::vec3 color{1};
    float intensity = 1;
    float temperature = 4000;  // kelvin
    std::string name;          // for scripts that switch it
    std::string shade;         // furniture that glows while the light is on
    bool on = true;
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("type", type);
        v("position", position);
        v("direction", direction);
        v("color", color);
        v("intensity", intensity);
        v("temperature", temperature);
        v("shade", shade);
        v("on", on);
    }
};

struct SimRoomDefinition {
    std::string name;
    std::string time = "day";      // day or night
    std::vector<glm::vec2> floor;  // outline in (x, z), counter-clockwise seen from above
    float ceilingHeight = 2.6f;
    SimLook floorLook;
    SimLook wallLook;
    SimLook ceilingLook;
    std::vector<SimFurniture> furniture;
    std::vector<SimRug> rugs;
    std::vector<SimLight> lights;
    glm::vec3 ambient{0.25f};
    glm::vec3 start{0, 1.4f, 0};
    float startYaw = 0;      // degrees, 0 looks along +z
    float startPitch = -30;  // degrees, negative looks down
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("time", time);
        v("floor", floor);
        v("ceilingHeight", ceilingHeight);
        v("floorLook", floorLook);
        v("wallLook", wallLook);
        v("ceilingLook", ceilingLook);
        v("furniture", furniture);
        v("rugs", rugs);
        v("lights", lights);
        v("ambient", ambient);
        v("start", start);
        v("startYaw", startYaw);
        v("startPitch", startPitch);
    }
};

// Rugs are drawn just above the floor; rays and planes see them as the floor's look.
enum class SimSurfaceKind {
    Floor,
    Ceiling,
    Wall,
    FurnitureTop,
    FurnitureSide,
    FurnitureBottom,
    Rug
};

struct SimSurface {
    int index = 0;
    SimSurfaceKind kind = SimSurfaceKind::Floor;
    std::string name;
    glm::vec3 origin{0};
    glm::vec3 u{1, 0, 0}, normal{0, 1, 0}, v{0, 0, 1};  // right-handed: u x normal = v
    std::vector<glm::vec2> polygon;                     // in (u, v) about origin
    glm::vec2 min{0}, max{0};                           // bounds of the polygon
    SimLook look;
    // Horizontal faces and walls can become planes; small furniture sides too if seen enough.
    bool planeCandidate = true;
    bool rectangle = false;  // the polygon is its bounds

    glm::vec3 World(glm::vec2 p) const { return origin + u * p.x + v * p.y; }
    glm::vec2 Local(glm::vec3 w) const {
        glm::vec3 d = w - origin;
        return {glm::dot(d, u), glm::dot(d, v)};
    }
};

struct SimHit {
    const SimSurface* surface = nullptr;
    float distance = 0;
    glm::vec3 point{0};
    glm::vec2 local{0};
};

class SimRoom {
public:
    // Reads and checks a room file; false with a message naming the file and the fault.
    bool Load(const std::string& path, std::string& error);
    bool LoadDefinition(SimRoomDefinition definition, std::string& error);

    const SimRoomDefinition& definition() const { return def_; }
    const std::vector<SimSurface>& surfaces() const { return surfaces_; }

    // The nearest face along the ray within maxDistance.
    std::optional<SimHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                  float maxDistance = 50) const;
    // Light reaching a point on a surface facing `normal` (before the surface's colour), scaled
    // by the room's light level.
    glm::vec3 Irradiance(glm::vec3 point, glm::vec3 normal) const;
    // Brightness of what a camera sees at a hit: colour times irradiance, as luminance.
    float Luminance(const SimHit& hit) const;
    glm::vec3 Radiance(const SimHit& hit) const;
    // What the camera sees at a hit: the surface's look, or a rug's on the floor.
    const SimLook& LookAt(const SimHit& hit) const;

    float lightLevel = 1;  // 1 = as described; scripts dim or brighten the room

    // Switches a named light and the glow of its shade; false when no light has that name.
    bool SetLightOn(const std::string& name, bool on);
    // Light arriving at a point from one light, measured facing it.
    glm::vec3 LightAt(const SimLight& light, glm::vec3 point) const;

    // Free floor area (floor minus furniture footprints), for checks of the room files.
    float FreeFloorArea() const;

private:
    void Build();
    void AddBox(const SimFurniture& f);
    void AddRect(SimSurfaceKind kind, std::string name, glm::vec3 origin, glm::vec3 u,
                 glm::vec3 normal, glm::vec2 size, const SimLook& look);
    SimRoomDefinition def_;
    std::vector<SimSurface> surfaces_;
};

float SimLuminance(glm::vec3 rgb);
