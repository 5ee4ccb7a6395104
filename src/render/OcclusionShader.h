#pragma once
// The occlusion shader ("Hidden/Vexo/Occlusion"). Pass 0 turns the device's depth image
// ("_CurrentDepthTexture", millimetres in red and green, confidence in blue, read through
// "_DisplayRotationPerFrame") into a small screen-aligned map of real depth ("_OcclusionMap", a
// half-float target: metres over 8 in red, how much the measurement hides (its confidence times
// "_OcclusionTransparency") in green, alpha 1 where the device measured and 0 where it did not or
// occlusion is off; red and green are weighted by alpha). Pass 1 blends over the scene's image in
// place: the camera's image
// ("_BackgroundTexture") wherever a real surface is nearer than the scene's own depth
// ("_CameraDepthTexture"), nothing elsewhere; a hole in the map never hides anything.
#include <memory>

class Shader;

std::shared_ptr<Shader> OcclusionShader();
