/*
 * Runs the packtool program as a separate process and judges it by its exit code, its output and
 * the files it leaves. The fixture lays out a small source tree in which each folder becomes a
 * pack, and the tests run the tool on it or on a spoiled copy. Results are read back through
 * PackArchive and the manifest, itself a pack named "Linux", whose hashes must match the pack
 * files. The last test applies the same comparison to the packs made by the build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>

#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/PackArchive.h"
#include "tests/platform/assets/TestFiles.h"

using namespace assets_test;
namespace fs = std::filesystem;

namespace {

CommandResult PackTool(const fs::path& source, const fs::path& out) {
    return RunCommand(std::string(PACKTOOL_PATH) + " --source " + Quote(source) + " --out " +
                      Quote(out));
}

// Returns an empty manifest after recording a failure, so callers carry on and fail in their own
// comparisons as well. The manifest comes as an optional inside a result, hence the two
// dereferences.
AssetBundleManifest LoadManifest(const fs::path& folder) {
    auto pack = PackArchive::FromFile("Linux", folder / "Linux");
    EXPECT_TRUE(pack) << pack.error();
    if (!pack) return {};
    auto manifest = AssetBundleManifest::LoadFrom(*pack);
    EXPECT_TRUE(manifest && manifest->has_value()) << manifest.error();
    return manifest && manifest->has_value() ? **manifest : AssetBundleManifest{};
}

class PackToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This prefab names textures/card.png, and the tool checks such references; a later case
        // removes the picture to provoke the error.
        WriteFile(source / "menu" / "Menu.prefab.json",
                  R"({"objects": [{"id": 1, "name": "Menu", "components": [{"type": "MenuData",
                      "fields": {"picture": {"asset": "textures/card.png"}, "next": null}}]}]})");
        WriteFile(source / "menu" / "textures" / "card.png", NoiseBytes(2048, 7));
        WriteFile(source / "scene1" / "Scene.prefab.json", R"({"objects": []})");
        WriteFile(source / "scene1" / "anim" / "clip.json", R"({"frames": [1, 2, 3]})");
        WriteFile(source / "scene1" / "audio" / "loop.ogg", NoiseBytes(4096, 8));
        // Names starting with a dot must be skipped at every level. The junk file is not valid
        // JSON, so the build would fail if the tool looked into .cache.
        WriteFile(source / "scene1" / ".DS_Store", "finder noise");
        WriteFile(source / "scene1" / ".cache" / "junk.json", "{ not json");
        WriteFile(source / "README.md", "pack sources; only folders become packs");
    }

    // Has to be declared before source, which is built from it; members are initialised in order
    // of declaration.
    TempFolder root;
    fs::path source = root / "packs";
};

TEST_F(PackToolTest, BuildsPacksAndManifestDeterministically) {
    const auto first = PackTool(source, root / "out1");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Touching the sources without changing them changes nothing either.
    fs::last_write_time(source / "menu" / "Menu.prefab.json",
                        fs::file_time_type::clock::now() + std::chrono::hours(3));
    const auto second = PackTool(source, root / "out2");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // The two runs write to different folders, so equal output also means that the folder is not
    // mentioned in it.
    EXPECT_EQ(first.out, second.out);

    for (const char* name : {"menu", "scene1", "Linux"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(root / "out1" / name));
        // Equal bytes, despite the later modification time, keep the version hashes stable between
        // builds.
        EXPECT_EQ(ReadFile(root / "out1" / name), ReadFile(root / "out2" / name));
    }
    // Two packs and the manifest, and nothing else: README.md has not become a pack and no
    // temporary file is left.
    EXPECT_EQ(std::set<fs::path>(fs::directory_iterator(root / "out1"), {}).size(), 3u);

    const AssetBundleManifest manifest = LoadManifest(root / "out1");
    EXPECT_EQ(manifest.GetAllAssetBundles(), (std::vector<std::string>{"menu", "scene1"}));
    for (const char* name : {"menu", "scene1"}) {
        // A pack's version in the manifest is the hash of its finished file, which is what a
        // client can check after a download.
        EXPECT_EQ(manifest.GetAssetBundleHash(name), *Hash128::ComputeFile(root / "out1" / name))
            << name;
    }

    auto scene = PackArchive::FromFile("scene1", root / "out1" / "scene1");
    ASSERT_TRUE(scene) << scene.error();
    std::vector<std::string> paths;
    for (const auto& entry : scene->entries()) paths.push_back(entry.path);
    // The order is by byte value, so the capital S comes before the lower-case a. The dot files
    // are absent.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"Scene.prefab.json", "anim/clip.json", "audio/loop.ogg"}));
    EXPECT_EQ(*scene->Read("audio/loop.ogg"), NoiseBytes(4096, 8));
}

TEST_F(PackToolTest, ChangedContentGetsANewVersionAndDroppedPacksGo) {
    ASSERT_EQ(PackTool(source, root / "out").exitCode, 0);
    const AssetBundleManifest before = LoadManifest(root / "out");
    WriteFile(source / "scene1" / "anim" / "clip.json", R"({"frames": [1, 2, 3, 4]})");
    // Runs into the same folder as before, so this also covers replacing existing packs.
    ASSERT_EQ(PackTool(source, root / "out").exitCode, 0);
    const AssetBundleManifest after = LoadManifest(root / "out");
    EXPECT_EQ(after.GetAssetBundleHash("menu"), before.GetAssetBundleHash("menu"));
    EXPECT_NE(after.GetAssetBundleHash("scene1"), before.GetAssetBundleHash("scene1"));

    // A file the tool did not make has to survive the cleanup that removes the pack whose source
    // folder is gone.
    WriteFile(root / "out" / "notes.txt", "not ours");
    fs::remove_all(source / "scene1");
    ASSERT_EQ(PackTool(source, root / "out").exitCode, 0);
    EXPECT_EQ(LoadManifest(root / "out").GetAllAssetBundles(), std::vector<std::string>{"menu"});
    EXPECT_FALSE(fs::exists(root / "out" / "scene1"));
    EXPECT_TRUE(fs::exists(root / "out" / "notes.txt"));
}

TEST_F(PackToolTest, EmptySourceStillGivesAValidManifest) {
    fs::create_directories(root / "empty");
    const auto result = PackTool(root / "empty", root / "out");
    // No packs is a valid state and not an error: the manifest is written all the same and lists
    // nothing.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(LoadManifest(root / "out").GetAllAssetBundles().empty());
}

TEST_F(PackToolTest, BadInputFailsWithTheReasonAndWritesNothing) {
    struct Case {
        const char* what;
        // Damages a private copy of the source tree in one way; the argument is the folder that
        // holds the packs.
        std::function<void(const fs::path&)> spoil;
        std::string message;
    };
    // Each message is a fragment that must appear in stderr, enough to tell the user which file or
    // name is at fault.
    const std::vector<Case> cases = {
        {"prefab that does not parse",
         [](const fs::path& s) {
             WriteFile(s / "scene1" / "Broken.prefab.json", "{\"objects\": [");
         },
         "Broken.prefab.json: not valid JSON"},
        {"other JSON that does not parse",
         [](const fs::path& s) { WriteFile(s / "scene1" / "anim" / "clip.json", "{,}"); },
         "clip.json: not valid JSON"},
        {"prefab without objects",
         [](const fs::path& s) { WriteFile(s / "menu" / "Menu.prefab.json", R"({"items": []})"); },
         "Menu.prefab.json: a prefab needs an \"objects\" array"},
        {"prefab naming an asset the pack lacks",
         [](const fs::path& s) { fs::remove(s / "menu" / "textures" / "card.png"); },
         "asset 'textures/card.png' is not in the pack"},
        {"file that cannot be read",
         [](const fs::path& s) { fs::create_symlink(s / "nowhere", s / "scene1" / "gone.bin"); },
         "gone.bin"},
        {"unusable pack name", [](const fs::path& s) { WriteFile(s / "bad name" / "a.txt", "a"); },
         "pack name 'bad name' may only hold"},
        {"pack named like the manifest",
         [](const fs::path& s) { WriteFile(s / "Linux" / "a.txt", "a"); },
         "the name 'Linux' is taken by the manifest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder run;
        // A fresh copy for each case keeps the damage from adding up, so each failure has a single
        // cause.
        fs::copy(source, run / "packs", fs::copy_options::recursive);
        c.spoil(run / "packs");
        const auto result = PackTool(run / "packs", run / "out");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Not even the output folder may appear, although the other pack in the tree is still
        // good.
        EXPECT_FALSE(fs::exists(run / "out"));
    }

    const auto missing = PackTool(root / "no-such-folder", root / "out");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no-such-folder' does not exist"), std::string::npos) << missing.err;

    // The option is given without its value, which has to end in the usage text.
    const auto usage = RunCommand(std::string(PACKTOOL_PATH) + " --source");
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_NE(usage.err.find("usage: packtool"), std::string::npos) << usage.err;
}

// The build runs the tool over the project's own pack sources.
TEST(PackToolBuildTest, BuildOutputListsEveryPackSource) {
    std::vector<std::string> expected;
    for (const auto& child : fs::directory_iterator(PACK_SOURCE_DIR)) {
        const std::string name = child.path().filename().string();
        // Follows the tool's own rule: folders only, without those whose names start with a dot.
        if (child.is_directory() && !name.starts_with('.')) expected.push_back(name);
    }
    // Directory iteration has no defined order, while the manifest lists its packs sorted.
    std::sort(expected.begin(), expected.end());
    // Without this check an empty or wrong source folder would match an empty manifest and the
    // test would prove nothing.
    ASSERT_FALSE(expected.empty()) << "no pack sources in " << PACK_SOURCE_DIR;
    const AssetBundleManifest manifest = LoadManifest(BUILT_PACKS_DIR);
    EXPECT_EQ(manifest.GetAllAssetBundles(), expected);
    for (const auto& name : expected) {
        EXPECT_EQ(manifest.GetAssetBundleHash(name),
                  *Hash128::ComputeFile(fs::path(BUILT_PACKS_DIR) / name))
            << name;
    }
}

}  // namespace
