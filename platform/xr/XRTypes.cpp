/*
 * Formats trackable ids as text and turns poses into matrices.
 */
#include "platform/xr/XRTypes.h"

#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

std::string TrackableId::ToString() const {
    // Two groups of 16 digits, the dash and the terminator take 34 bytes.
    char text[40];
    std::snprintf(text, sizeof text, "%016llX-%016llX", static_cast<unsigned long long>(subId1),
                  static_cast<unsigned long long>(subId2));
    return text;
}

glm::mat4 Pose::matrix() const {
    // Rotates first, then translates.
    return glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
}
