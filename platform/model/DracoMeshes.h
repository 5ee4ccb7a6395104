#pragma once
// Meshes compressed with KHR_draco_mesh_compression, decoded before the file is parsed: each
// compressed primitive's data is decoded by Debian's draco library and appended to the file's
// binary chunk as plain buffer views that its accessors then name, so the rest of the loader
// reads it like any other mesh.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// `out` gets the rewritten .glb, or stays empty when no primitive is compressed. The text of
// what is wrong (naming the mesh) when the compressed data cannot be decoded; empty otherwise.
std::string DecodeDracoMeshes(std::span<const uint8_t> glb, std::vector<uint8_t>& out);
