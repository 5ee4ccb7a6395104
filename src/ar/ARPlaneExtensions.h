#pragma once
// Polygon geometry over one plane, for placing things on it. Polygons are taken in the world
// XZ plane (heights are ignored); an inset scale other than 1 shrinks or grows the plane's
// visual mesh about the plane's origin.
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

class ARPlane;

namespace Vexo::AR {

class ARPlaneExtensions {
public:
    static bool IsPointOverPlane(const ARPlane& plane, glm::vec3 point, float insetScale);
    static std::pair<bool, glm::vec3> NearestPointOnPlane(const ARPlane& plane,
                                                          glm::vec3 referencePoint, glm::vec3 point,
                                                          float insetScale);
    static glm::vec3 NearestPointOnPlane(const ARPlane& plane, glm::vec3 point);
    static std::tuple<bool, glm::vec3, std::vector<glm::vec2>> FarthestPointOnPlane(
        const ARPlane& plane, glm::vec3 origin, glm::vec3 direction, float distanceIncrement);
    // The plane's polygon in world (x, z) with the inset applied.
    static std::vector<glm::vec2> Polygon(const ARPlane& plane, float insetScale);
};

}  // namespace Vexo::AR
