#pragma once
// The extensions a .glb file requires, read from its JSON chunk before the file is parsed: a
// file needing one we lack (compressed meshes, say) has accessors that make sense only
// through it, so it is refused by that extension's name rather than by what breaks first.
#include <cstdint>
#include <span>
#include <string>

// The first required extension the loader cannot read; empty when there is none, or when the
// container itself is damaged (the parser then says what is wrong with it).
std::string UnsupportedRequiredExtension(std::span<const uint8_t> glb);
