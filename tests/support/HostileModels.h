#pragma once
// Small .glb files built to crash, hang or starve a loader, each with the words its refusal
// must contain. Built here from a few lines each, so no large file is ever checked in.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Json.h"

namespace hostile {

// A .glb under construction: the JSON document and its binary chunk.
struct Glb {
    Json json;
    std::vector<uint8_t> bin;

    Glb();
    // A buffer view over bytes appended to the binary chunk; its index.
    int View(const std::vector<uint8_t>& bytes);
    // An accessor; `view` -1 reads as zeros.
    int Accessor(int view, int componentType, const char* type, size_t count);
    int Floats(const std::vector<float>& values, const char* type);
    // One triangle mesh on one node; the mesh's index.
    int Triangle();
    std::vector<uint8_t> Bytes() const;
};

// A PNG that declares `width` x `height` pixels (its pixel data is cut short).
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height);

struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string message;  // a part of the refusal
};

// Every case is refused by a sound loader.
std::vector<Case> Models();
// The case of that name.
std::vector<uint8_t> Model(const std::string& name);

using Entries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
// Writes pack `pack` of `entries` into `served`, with a manifest "Linux" beside it: the one in
// `built` (a folder of built packs) with this pack's hash replaced. Empty, or what failed.
std::string Publish(const std::filesystem::path& served, const std::filesystem::path& built,
                    const std::string& pack, const Entries& entries);

}  // namespace hostile
