/*
 * Overloads of ToBt and FromBt translate vectors, rotations and poses by component; a pose holds
 * position and rotation but no scale.
 */
#pragma once
// Conversions between glm and Bullet types.
#include <btBulletCollisionCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace detail {
inline btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBt(glm::vec3 p, glm::quat q) {
    return btTransform(ToBt(q), ToBt(p));
}
}  // namespace detail
