#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/AssetResult.h"
#include "platform/assets/Hash128.h"

namespace packtool {

struct BuiltPack {
    std::string name;
    Hash128 hash;
    std::size_t entryCount = 0;
};

// Builds every folder under `source` into the pack file <out>/<folder name>, and the manifest
// pack <out>/Linux listing them in name order. The output depends only on the files' paths and
// bytes. Files and folders whose names start with '.' are left out. JSON files must parse;
// prefabs ("*.prefab.json") must hold an "objects" array and may only name assets of their pack;
// models (".glb") must load, and animator controllers (".controller.json") must be sound and
// name clips of the pack's models ("models/figure.glb#Wave").
// The error text lists every problem found, one per line.
AssetResult<std::vector<BuiltPack>> BuildPacks(const std::filesystem::path& source,
                                               const std::filesystem::path& out);

}  // namespace packtool
