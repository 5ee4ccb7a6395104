/*
 * Keeps an ordered list of pack names with their version hashes and carries it to and from JSON
 * inside a pack. Entries come in through Add, which enforces the rules, and FromJson uses it as
 * well, so a parsed manifest meets the same rules as one built in code. WriteTo and LoadFrom share
 * one entry path. Failures come back as AssetError texts that gain a prefix at each level.
 */
#include "platform/assets/AssetBundleManifest.h"

#include <nlohmann/json.hpp>

#include "platform/assets/PackArchive.h"
#include "platform/assets/PackNames.h"
#include "platform/assets/PackWriter.h"

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(bundles_.size());
    for (const auto& [name, hash] : bundles_) names.push_back(name);
    return names;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view bundleName) const {
    // Add keeps names unique, so the first match is the only one. It also refuses the zero hash,
    // so a zero result can only mean an unlisted name.
    for (const auto& [name, hash] : bundles_) {
        if (name == bundleName) return hash;
    }
    return {};
}

AssetResult<void> AssetBundleManifest::Add(std::string bundleName, Hash128 hash) {
    // The problem text continues the sentence begun with the pack name.
    if (const std::string problem = PackNames::BundleNameProblem(bundleName); !problem.empty()) {
        return AssetError{"pack name '" + bundleName + "' " + problem};
    }
    if (!hash.isValid()) return AssetError{"pack '" + bundleName + "' has no version"};
    for (const auto& [name, existing] : bundles_) {
        if (name == bundleName) return AssetError{"pack '" + bundleName + "' is listed twice"};
    }
    bundles_.emplace_back(std::move(bundleName), hash);
    return {};
}

std::string AssetBundleManifest::ToJson() const {
    // The ordered type keeps keys as inserted, where plain nlohmann::json would sort "bundles"
    // before "name". The same list in the same order therefore gives the same text.
    nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
    for (const auto& [name, hash] : bundles_) {
        bundles.push_back({{"name", name}, {"hash", hash.ToString()}});
    }
    nlohmann::ordered_json root;
    // Written for readers of the file; FromJson does not look at it.
    root["name"] = kObjectName;
    root["bundles"] = std::move(bundles);
    return root.dump(2) + "\n";
}

// All or nothing: the first bad item ends the parse with an error and no partial manifest is
// returned. Unknown keys are ignored.
AssetResult<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view json,
                                                               std::string_view where) {
    const std::string prefix = std::string(where) + ": ";
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        // Also numbers the library refuses to hold (1e400).
        return AssetError{prefix + "not valid JSON: " + e.what()};
    }
    if (!root.is_object()) return AssetError{prefix + "the manifest is not a JSON object"};
    const auto bundles = root.find("bundles");
    if (bundles == root.end() || !bundles->is_array()) {
        return AssetError{prefix + "the manifest has no \"bundles\" array"};
    }
    AssetBundleManifest manifest;
    std::size_t position = 0;
    for (const auto& item : *bundles) {
        // Counts from zero, so the third item is reported as "bundle #2". The increment sits here
        // so that it runs once per item whichever check fails.
        const std::string at = prefix + "bundle #" + std::to_string(position++) + " ";
        if (!item.is_object()) return AssetError{at + "is not an object"};
        const auto name = item.find("name");
        const auto hash = item.find("hash");
        if (name == item.end() || !name->is_string()) {
            return AssetError{at + "has no \"name\" string"};
        }
        if (hash == item.end() || !hash->is_string()) {
            return AssetError{at + "has no \"hash\" string"};
        }
        const auto parsed = Hash128::TryParse(hash->get<std::string>());
        if (!parsed) {
            return AssetError{at + "has hash '" + hash->get<std::string>() +
                              "', which is not 32 hex digits"};
        }
        // Catches what the shape checks cannot, such as a repeated name: "bundle #1 is unusable:
        // pack 'a' is listed twice".
        if (auto added = manifest.Add(name->get<std::string>(), *parsed); !added) {
            return AssetError{at + "is unusable: " + added.error()};
        }
    }
    return manifest;
}

AssetResult<std::optional<AssetBundleManifest>> AssetBundleManifest::LoadFrom(
    const PackArchive& pack) {
    // Asked first, so that a pack without a manifest gives an empty optional, while an entry that
    // is there but cannot be read gives an error.
    if (!pack.Contains(kEntryPath)) return std::optional<AssetBundleManifest>{};
    auto text = pack.ReadText(kEntryPath);
    if (!text) return AssetError{text.error()};
    // The error prefix names both pack and entry, as in "pack 'Linux': entry
    // 'AssetBundleManifest.json': not valid JSON".
    auto manifest =
        FromJson(*text, "pack '" + pack.name() + "': entry '" + std::string(kEntryPath) + "'");
    if (!manifest) return AssetError{manifest.error()};
    return std::optional<AssetBundleManifest>(std::move(manifest).value());
}

AssetResult<void> AssetBundleManifest::WriteTo(PackWriter& pack) const {
    return pack.Add(std::string(kEntryPath), ToJson());
}
