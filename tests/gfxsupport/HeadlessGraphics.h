#pragma once
// What the GL test programs share: one headless device and scene renderer per program (EGL
// start-up is the slow part), the graphics-log handler that turns messages into failures, and
// a pixel comparison.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

class SceneRenderer;

// Made on first use with a square screen of `size` pixels; none when EGL cannot start.
SceneRenderer* SharedSceneRenderer(int size);
// Why there is no renderer, empty when there is one.
const std::string& SharedGraphicsError();

// A graphics log message during a test is a failure.
void FailOnGraphicsMessage(const std::string& message);

// Channels within tolerance of the expected 0..255 values.
::testing::AssertionResult Near(glm::ivec4 actual, glm::ivec4 expected, int tolerance = 3);
