#pragma once
// Opaque pictures (the scene cards) go out as JPEG: they decode several times faster than
// PNG when the menu opens.
#include <cstdint>
#include <string>
#include <vector>

// RGBA8 rows top first; alpha is dropped. False with `error` set when it cannot be written.
bool WriteJpeg(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
               int quality, std::string& error);
