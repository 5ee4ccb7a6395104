#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/assets/AssetResult.h"
#include "platform/assets/Hash128.h"

// Write side of a content pack. Output depends only on the entries: they are written sorted by
// path with a fixed timestamp, fixed attributes and a fixed compression per kind of file, so the
// same inputs always give the same bytes and therefore the same version hash.
class PackWriter {
public:
    explicit PackWriter(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::size_t entryCount() const { return entries_.size(); }

    // Fails for an unsafe path or one already added.
    AssetResult<void> Add(std::string path, std::vector<std::uint8_t> bytes);
    AssetResult<void> Add(std::string path, std::string_view text);

    AssetResult<std::vector<std::uint8_t>> Write() const;
    // Through a temporary file and a rename; an existing file with the same bytes is left as it
    // is. Gives the version hash of the written bytes.
    AssetResult<Hash128> WriteFile(const std::filesystem::path& file) const;

    // Already-compressed media are stored as they are; everything else is deflated.
    static bool StoresUncompressed(std::string_view path);

private:
    std::string name_;
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> entries_;
};
