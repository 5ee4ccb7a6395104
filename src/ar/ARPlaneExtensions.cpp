/*
 * Turns a plane into a polygon of world (x, z) points and answers placement questions by testing
 * points against it. The two searches step a candidate along a line, one inward from an outside
 * point and one outward from an inside point, and return the plane's centre with false when the
 * walk fails. Each call builds its polygon once and reuses it for its steps.
 */
#include "src/ar/ARPlaneExtensions.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Transform.h"
#include "platform/xr/ARPlane.h"
#include "src/ui/VectorExtensions.h"

namespace Vexo::AR {

std::vector<glm::vec2> ARPlaneExtensions::Polygon(const ARPlane& plane, float s) {
    std::vector<glm::vec2> local;
    if (s == 1.0f) {
        local = plane.boundary();
    } else {
        // The floor of 0.6 applies to any inset other than exactly 1, so 0.3 is treated as 0.6.
        if (s < 0.6f) {
            Debug::LogWarning("InsetScale too smal!!!");
            s = 0.6f;
        }
        for (const glm::vec3& v : plane.meshVertices()) {
            const glm::vec3 scaled = v * s;
            local.push_back({scaled.x, scaled.z});
        }
    }
    return Vector2Extensions::ToWorldSpace(local, plane.transform());
}

bool ARPlaneExtensions::IsPointOverPlane(const ARPlane& plane, glm::vec3 point, float insetScale) {
    return Vector2Extensions::IsContainedInPolygon({point.x, point.z}, Polygon(plane, insetScale));
}

std::pair<bool, glm::vec3> ARPlaneExtensions::NearestPointOnPlane(const ARPlane& plane,
                                                                  glm::vec3 referencePoint,
                                                                  glm::vec3 point,
                                                                  float insetScale) {
    const std::vector<glm::vec2> polygon = Polygon(plane, insetScale);
    auto inside = [&](glm::vec3 p) {
        return Vector2Extensions::IsContainedInPolygon({p.x, p.z}, polygon);
    };
    if (!inside(referencePoint))
        Debug::LogWarning("Warning! Reference point is not inside the plane.");
    glm::vec3 c(point.x, referencePoint.y, point.z);
    if (inside(c)) return {true, c};
    for (int i = 0; i < 500; ++i) {
        const glm::vec3 d = c - referencePoint;
        // Each step keeps 95% of the offset from the reference point, so the result lies just
        // inside the edge, not exactly on it. The walk gives up within about 0.03 units of the
        // reference; from 1 unit away that takes 68 steps.
        if (glm::dot(d, d) <= 0.001f) break;
        c = referencePoint + d * 0.95f;
        if (inside(c)) return {true, c};
    }
    return {false, plane.center()};
}

glm::vec3 ARPlaneExtensions::NearestPointOnPlane(const ARPlane& plane, glm::vec3 point) {
    const glm::vec3 q(point.x, plane.transform()->position().y, point.z);
    if (Vector2Extensions::IsContainedInPolygon({q.x, q.z}, Polygon(plane, 1))) return q;
    return NearestPointOnPlane(plane, plane.center(), q, 1).second;
}

std::tuple<bool, glm::vec3, std::vector<glm::vec2>> ARPlaneExtensions::FarthestPointOnPlane(
    const ARPlane& plane, glm::vec3 origin, glm::vec3 direction, float distanceIncrement) {
    const glm::vec3 n = plane.normal();
    // Removing the part along the normal keeps the walk in the plane. A direction parallel to the
    // normal leaves zero, so an inside start never moves and the search ends with false.
    glm::vec3 d = direction - n * glm::dot(direction, n);
    d = glm::length(d) > 0 ? glm::normalize(d) : glm::vec3(0);
    const std::vector<glm::vec2> polygon = Polygon(plane, 1);
    auto inside = [&](glm::vec3 p) {
        return Vector2Extensions::IsContainedInPolygon({p.x, p.z}, polygon);
    };
    glm::vec3 p(origin.x, plane.transform()->position().y, origin.z);
    if (!inside(p)) p = plane.center();
    for (int i = 0; i < 500; ++i) {
        const glm::vec3 next = p + d * distanceIncrement;
        if (!inside(next)) return {true, p, polygon};
        p = next;
    }
    return {false, plane.center(), polygon};
}

}  // namespace Vexo::AR
