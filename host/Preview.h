#pragma once
// `kestrani --preview PACK`: one content pack's scene alone on the preview stage's floor in
// front of a fixed camera, playing as it starts. Dragging (a finger, or the mouse in a window)
// orbits the camera; the arrow keys turn it and move it nearer or farther; R puts it back.
// PACK is a pack file, or the name of a pack built from content/packs.
#include <string>

// Loads the pack and builds the preview world; an error text (naming the pack) on failure.
std::string StartPreview(const std::string& pack, const std::string& builtPacksDir);
