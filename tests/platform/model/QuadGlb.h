#pragma once
// A one-quad .glb written in the test: a 2x2 square facing +Z (glTF's front) with every vertex
// at one place of each uv set, one two-pixel image, and a material that uses it.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

struct QuadGlbOptions {
    glm::vec2 uv0{0.25f, 0.5f}, uv1{0.75f, 0.5f};  // every vertex's first and second uv
    bool secondUvs = true;                         // TEXCOORD_1 written
    int baseTexCoord = 0;                          // the base colour map's uv set
    int occlusionTexCoord = -1;                    // -1: no occlusion map
    int emissiveTexCoord = -1;                     // -1: no emissive map
    int wrapS = 10497, wrapT = 10497;              // the sampler's (REPEAT)
    uint8_t left = 0, right = 255;                 // the image's two pixels, grey
};

std::vector<uint8_t> QuadGlb(const QuadGlbOptions& options);
