#pragma once
// The occlusion shader ("Hidden/Vexo/Occlusion"). Pass 0 turns the device's depth image
// ("_CurrentDepthTexture", millimetres in red and green, confidence in blue, read through
// "_DisplayRotationPerFrame") into a screen-aligned map of real depth ("_OcclusionMap": metres
// over 8 as 16 bits in red and green, confidence in blue, alpha 0 where the device measured
// nothing). Pass 1 draws the camera's image again ("_BackgroundTexture") over the virtual scene
// wherever a real surface is nearer than the scene's own depth ("_CameraDepthTexture"); a hole
// in the map never hides anything.
#include <memory>

class Shader;

std::shared_ptr<Shader> OcclusionShader();
