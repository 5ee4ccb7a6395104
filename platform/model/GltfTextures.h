#pragma once
// Texture conversions from glTF's channel layout to the one the engine's lit shader reads.
#include <memory>

#include "platform/gfx/Texture2D.h"

// glTF keeps ambient occlusion in red (often packed with roughness in green and metal in
// blue); the lit shader's "_AmbientOcclusionMap" reads green. A copy with red in every channel.
std::shared_ptr<Texture2D> OcclusionFromRed(const std::shared_ptr<Texture2D>& source);
