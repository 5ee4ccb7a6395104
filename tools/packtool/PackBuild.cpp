/*
 * Turns a tree of source folders into pack files and a manifest pack that holds their hashes.
 * BuildPacks works in two phases: GatherPack first lists, reads and checks each acceptably named
 * folder and fills a PackWriter, and only if no folder had a problem are the writers put on disk.
 * Problems found while checking are collected, so one run reports them together; a failure while
 * writing ends the run at once. The manifest goes last, because it needs the hashes of the written
 * packs and because the previous manifest at the same path must first be read to find dropped
 * packs.
 */
#include "tools/packtool/PackBuild.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/anim/AnimatorController.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/FileUtil.h"
#include "platform/assets/PackArchive.h"
#include "platform/assets/PackNames.h"
#include "platform/assets/PackWriter.h"
#include "platform/model/ModelAsset.h"

namespace fs = std::filesystem;

namespace packtool {

namespace {

// The length test comes first because the subtraction would wrap for a short text: "a.js" has 4
// characters and ".json" has 5, so the answer is false before substr runs. Case counts, so "X.GLB"
// does not end with ".glb".
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// One dotted part anywhere hides the path, so both ".git/config" and "art/.cache/a.png" are
// hidden. The path must be relative to the pack folder, or a dotted folder above it would hide the
// whole pack.
bool IsHidden(const fs::path& relative) {
    for (const auto& part : relative) {
        if (part.string().starts_with('.')) return true;
    }
    return false;
}

// Every {"asset": "path"} reference in a prefab value.
void CollectAssetRefs(const nlohmann::json& value, std::vector<std::string>& refs) {
    if (value.is_object()) {
        // Only an object with "asset" as its single key is a reference. {"asset": "a.glb",
        // "scale": 2} is walked like any other object, and its plain string adds nothing. Repeated
        // references stay in the list.
        if (value.size() == 1 && value.contains("asset") && value["asset"].is_string()) {
            refs.push_back(value["asset"].get<std::string>());
            return;
        }
        for (const auto& [key, child] : value.items()) CollectAssetRefs(child, refs);
    } else if (value.is_array()) {
        for (const auto& child : value) CollectAssetRefs(child, refs);
    }
}

// Collects error texts so that checking can go on after the first one. Text() puts line breaks
// between the texts and none at the end, so the result of one Problems can be added to another as
// a single text and still read one problem per line.
class Problems {
public:
    void Add(std::string text) { lines_.push_back(std::move(text)); }
    bool any() const { return !lines_.empty(); }
    std::string Text() const {
        std::string text;
        for (const auto& line : lines_) text += (text.empty() ? "" : "\n") + line;
        return text;
    }

private:
    std::vector<std::string> lines_;
};

struct SourceFile {
    // Uses '/' as separator and is compared character by character with the paths that prefabs and
    // controllers name.
    std::string entry;  // path inside the pack
    fs::path file;
};

std::vector<SourceFile> ListFiles(const fs::path& folder, Problems& problems) {
    std::vector<SourceFile> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec), end;
    if (ec) {
        problems.Add(folder.string() + ": cannot list the folder: " + ec.message());
        return files;
    }
    // A failed increment sets ec and makes the iterator equal to end, so the loop stops and the
    // check below it reports the error. Each pass ends in increment, also after a continue, so the
    // codes left in ec by the file tests never reach that check.
    for (; it != end; it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(folder);
        if (IsHidden(relative)) {
            // Must come before the next increment, which would otherwise enter the folder. Its
            // files would be skipped as hidden anyway, but an unreadable hidden folder could then
            // fail the listing.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory(ec)) continue;
        // The test follows links, so a link to a file passes, while a pipe, a socket or a dangling
        // link is reported.
        if (!it->is_regular_file(ec)) {
            problems.Add(it->path().string() + ": not a regular file");
            continue;
        }
        files.push_back(SourceFile{relative.generic_string(), it->path()});
    }
    if (ec) problems.Add(folder.string() + ": cannot list the folder: " + ec.message());
    // Directory order is up to the file system; sorting by entry gives the writer the same order
    // on each machine.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.entry < b.entry; });
    return files;
}

void CheckJson(const SourceFile& source, const std::vector<std::uint8_t>& bytes,
               const std::set<std::string, std::less<>>& entries, Problems& problems) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {
        problems.Add(source.file.string() + ": not valid JSON: " + e.what());
        return;
    }
    // Other JSON files only have to parse; the structure and reference checks below are for
    // prefabs.
    if (!EndsWith(source.entry, ".prefab.json")) return;
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
        problems.Add(source.file.string() + ": a prefab needs an \"objects\" array");
        return;
    }
    std::vector<std::string> refs;
    CollectAssetRefs(root, refs);
    for (const auto& ref : refs) {
        // Assets made in code ("builtin:Cube") are found by their scheme when the pack loads.
        if (ref.find(':') != std::string::npos) continue;
        // The set holds the whole pack before the first check, so a prefab may name a file that is
        // read after it. A missing asset named twice is reported twice.
        if (!entries.contains(ref)) {
            problems.Add(source.file.string() + ": asset '" + ref + "' is not in the pack");
        }
    }
}

// Models must load, and controllers must parse and name clips that the pack's models have.
class ModelChecks {
public:
    void Model(const SourceFile& source, const std::vector<std::uint8_t>& bytes,
               Problems& problems) {
        std::string error;
        auto model = ModelAsset::Load(bytes, source.entry, error);
        if (!model) problems.Add(source.file.string() + ": " + error);
        // A model that failed to load is stored as null. Its path then still counts as known, and
        // a controller naming it does not get the "is not a model" text on top of the load error.
        models_[source.entry] = std::move(model);
    }

    void Controller(const SourceFile& source, const std::vector<std::uint8_t>& bytes) {
        // Keeps copies, because GatherPack moves the bytes into the writer right after this call.
        controllers_.emplace_back(source, bytes);
    }

    // After every file is read, so clips may come from files listed later.
    void CheckControllers(const std::set<std::string, std::less<>>& entries, Problems& problems) {
        for (const auto& [source, bytes] : controllers_) {
            auto parsed = AnimatorController::Parse(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                source.entry);
            if (!parsed) {
                problems.Add(source.file.string() + ": " + parsed.error());
                continue;
            }
            std::shared_ptr<AnimatorController> controller = *parsed;
            std::string error =
                controller->Resolve([&](const std::string& path, std::type_index type,
                                        std::string& e) -> std::shared_ptr<Asset> {
                    auto it = models_.find(path);
                    if (it != models_.end()) return it->second;
                    // Event arguments may name any entry; only its presence is checked here.
                    if (type == typeid(Asset) && entries.contains(path))
                        return std::make_shared<Asset>();
                    e = "'" + path +
                        (type == typeid(Asset) ? "' is not in the pack"
                                               : "' is not a model in the pack");
                    return nullptr;
                });
            if (!error.empty()) problems.Add(source.file.string() + ": " + error);
        }
    }

private:
    std::map<std::string, std::shared_ptr<ModelAsset>> models_;
    std::vector<std::pair<SourceFile, std::vector<std::uint8_t>>> controllers_;
};

// Reads and checks one pack source folder; nothing is written yet.
std::optional<PackWriter> GatherPack(const std::string& name, const fs::path& folder,
                                     Problems& problems) {
    // Kept apart from the caller's list so that the outcome depends on this pack alone: an error
    // in an earlier folder must not make this one return nothing.
    Problems local;
    const std::vector<SourceFile> files = ListFiles(folder, local);
    std::set<std::string, std::less<>> entries;
    for (const auto& f : files) entries.insert(f.entry);

    PackWriter writer(name);
    ModelChecks models;
    // Takes the entry size limit from the archive reader's defaults, so the build reads files
    // under the limit that reader uses.
    const std::uint64_t maxEntry = PackArchive::Limits{}.maxEntrySize;
    for (const auto& f : files) {
        auto bytes = detail::ReadWholeFile(f.file, maxEntry);
        if (!bytes) {
            local.Add(bytes.error());
            // The file's name stays in `entries`, so a prefab that refers to it does not cause a
            // second complaint.
            continue;
        }
        if (EndsWith(f.entry, ".json")) CheckJson(f, *bytes, entries, local);
        if (EndsWith(f.entry, ".glb")) models.Model(f, *bytes, local);
        if (EndsWith(f.entry, ".controller.json")) models.Controller(f, *bytes);
        // Comes after the checks because it moves the bytes away. A ".controller.json" file has by
        // then passed two of them: parsed as JSON and queued as a controller.
        if (auto added = writer.Add(f.entry, std::move(bytes).value()); !added) {
            local.Add(f.file.string() + ": " + added.error());
        }
    }
    models.CheckControllers(entries, local);
    if (local.any()) {
        problems.Add(local.Text());
        return std::nullopt;
    }
    return writer;
}

// Packs listed by the previous manifest in `out` whose sources are gone would otherwise stay
// on the server; only names that manifest lists are touched.
void RemoveDroppedPacks(const fs::path& oldManifest, const std::vector<BuiltPack>& built,
                        const fs::path& out) {
    auto pack = PackArchive::FromFile(oldManifest.filename().string(), oldManifest);
    // No readable manifest, as on a first build, means there is nothing known to remove.
    if (!pack) return;
    auto manifest = AssetBundleManifest::LoadFrom(*pack);
    if (!manifest || !manifest->has_value()) return;
    for (const auto& name : (*manifest)->GetAllAssetBundles()) {
        // If the old manifest lists "a" and "b" and this build made only "a", then "b" is deleted
        // from `out`. A failed delete is ignored and does not fail the build.
        const bool kept = std::any_of(built.begin(), built.end(),
                                      [&](const BuiltPack& b) { return b.name == name; });
        std::error_code ignored;
        if (!kept) fs::remove(out / name, ignored);
    }
}

}  // namespace

AssetResult<std::vector<BuiltPack>> BuildPacks(const fs::path& source, const fs::path& out) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        return AssetError{"source folder '" + source.string() + "' does not exist"};
    }
    std::vector<std::pair<std::string, fs::path>> folders;
    for (const auto& child : fs::directory_iterator(source, ec)) {
        const std::string name = child.path().filename().string();
        // Loose files directly under `source` belong to no pack and are passed over without an
        // error.
        if (name.starts_with('.') || !child.is_directory()) continue;
        folders.emplace_back(name, child.path());
    }
    if (ec) return AssetError{"cannot list '" + source.string() + "': " + ec.message()};
    // Names are unique within one folder, so this fixes the order of the error texts, the manifest
    // and the returned list.
    std::sort(folders.begin(), folders.end());

    // Check every source before writing anything, so bad input leaves the output as it was.
    Problems problems;
    std::vector<PackWriter> writers;
    for (const auto& [name, folder] : folders) {
        if (const std::string problem = PackNames::BundleNameProblem(name); !problem.empty()) {
            problems.Add(folder.string() + ": pack name '" + name + "' " + problem);
            continue;
        }
        // The manifest is written to <out>/<this name>, so a pack of the same name would be
        // overwritten by it.
        if (name == AssetBundleManifest::kPlatformFolderName) {
            problems.Add(folder.string() + ": the name '" + name + "' is taken by the manifest");
            continue;
        }
        if (auto writer = GatherPack(name, folder, problems)) writers.push_back(std::move(*writer));
    }
    if (problems.any()) return AssetError{problems.Text()};

    fs::create_directories(out, ec);
    if (ec || !fs::is_directory(out)) {
        return AssetError{"cannot create the output folder '" + out.string() +
                          "': " + ec.message()};
    }
    std::vector<BuiltPack> built;
    for (const auto& writer : writers) {
        auto hash = writer.WriteFile(out / writer.name());
        // Packs written before the failure stay in `out`, but the old manifest is still in place.
        if (!hash) return AssetError{hash.error()};
        built.push_back(BuiltPack{writer.name(), *hash, writer.entryCount()});
    }

    AssetBundleManifest manifest;
    for (const auto& pack : built) {
        if (auto added = manifest.Add(pack.name, pack.hash); !added) {
            return AssetError{added.error()};
        }
    }
    const std::string manifestName(AssetBundleManifest::kPlatformFolderName);
    // Has to run before the new manifest is written over the old one at this same path.
    RemoveDroppedPacks(out / manifestName, built, out);
    PackWriter writer(manifestName);
    if (auto written = manifest.WriteTo(writer); !written) return AssetError{written.error()};
    auto hash = writer.WriteFile(out / manifestName);
    if (!hash) return AssetError{hash.error()};
    // Added after the manifest was filled, so the manifest does not list itself; callers find it
    // as the last element.
    built.push_back(BuiltPack{manifestName, *hash, writer.entryCount()});
    return built;
}

}  // namespace packtool
