/*
 * Checks that a manifest written into a pack reads back unchanged and that malformed manifests are
 * refused with a reason. Packs are built with PackWriter and reopened from their bytes with
 * PackArchive. LoadFrom has three outcomes that the tests keep apart: an error, success without a
 * manifest, and success with one, so the result is tested first and the optional inside it second.
 */
#include "platform/assets/AssetBundleManifest.h"

#include <gtest/gtest.h>

#include "platform/assets/PackArchive.h"
#include "platform/assets/PackWriter.h"
#include "tests/platform/assets/TestFiles.h"

using namespace assets_test;

namespace {

const Hash128 kMenu = Hash128::Compute(std::string_view("menu bytes"));
const Hash128 kScene = Hash128::Compute(std::string_view("scene bytes"));

// Uses EXPECT because gtest's fatal ASSERT checks compile only in functions that return void.
AssetResult<PackArchive> ManifestPack(const AssetBundleManifest& manifest) {
    PackWriter writer(std::string(AssetBundleManifest::kPlatformFolderName));
    EXPECT_TRUE(manifest.WriteTo(writer));
    auto bytes = writer.Write();
    EXPECT_TRUE(bytes) << bytes.error();
    return PackArchive::FromBytes(writer.name(), *bytes);
}

TEST(AssetBundleManifestTest, RoundTripThroughItsPackKeepsOrderAndHashes) {
    AssetBundleManifest manifest;
    // scene1 goes in before menu, against alphabetical order, so the list comparison below shows
    // that insertion order is kept and not a sorted one.
    ASSERT_TRUE(manifest.Add("scene1", kScene));
    ASSERT_TRUE(manifest.Add("menu", kMenu));

    auto pack = ManifestPack(manifest);
    ASSERT_TRUE(pack) << pack.error();
    EXPECT_EQ(pack->name(), "Linux");
    const auto loaded = AssetBundleManifest::LoadFrom(*pack);
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_TRUE(loaded->has_value());
    // The first star opens the result, the second the optional inside it. The reference points
    // into loaded, which lives to the end of the test.
    const AssetBundleManifest& read = **loaded;
    EXPECT_EQ(read.GetAllAssetBundles(), (std::vector<std::string>{"scene1", "menu"}));
    EXPECT_EQ(read.GetAssetBundleHash("menu"), kMenu);
    EXPECT_EQ(read.GetAssetBundleHash("scene1"), kScene);
    // An unknown name is answered with an invalid hash, not with an error.
    EXPECT_FALSE(read.GetAssetBundleHash("scene9").isValid());
}

TEST(AssetBundleManifestTest, PackWithoutTheObjectGivesNoManifestAndNoError) {
    PackWriter writer("Linux");
    ASSERT_TRUE(writer.Add("something-else.json", std::string_view("{}")));
    auto pack = PackArchive::FromBytes("Linux", *writer.Write());
    ASSERT_TRUE(pack) << pack.error();
    const auto loaded = AssetBundleManifest::LoadFrom(*pack);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_FALSE(loaded->has_value());
}

TEST(AssetBundleManifestTest, BadManifestsAreRejectedWithTheReason) {
    const std::string good = kMenu.ToString();
    struct Case {
        std::string json;
        std::string message;
    };
    // The messages are fragments, searched for anywhere in the error. 1e400 follows JSON grammar
    // but exceeds a double, and is refused as invalid JSON. Bundles are counted from zero, so the
    // second "menu" entry is bundle #1.
    for (const Case& c : {
             Case{"{", "not valid JSON"},
             Case{R"({"bundles": [], "size": 1e400})", "not valid JSON"},
             Case{"[]", "is not a JSON object"},
             Case{R"({"bundles": {}})", "no \"bundles\" array"},
             Case{R"({"bundles": [{"name": "menu"}]})", "bundle #0 has no \"hash\" string"},
             Case{R"({"bundles": [{"hash": ")" + good + R"("}]})", "has no \"name\" string"},
             Case{R"({"bundles": [{"name": "menu", "hash": "xyz"}]})", "not 32 hex digits"},
             Case{R"({"bundles": [{"name": "menu", "hash": "00000000000000000000000000000000"}]})",
                  "has no version"},
             Case{R"({"bundles": [{"name": "../menu", "hash": ")" + good + R"("}]})",
                  "pack name '../menu' must start with a letter or digit"},
             Case{R"({"bundles": [{"name": "menu", "hash": ")" + good +
                      R"("}, {"name": "menu", "hash": ")" + good + R"("}]})",
                  "bundle #1 is unusable: pack 'menu' is listed twice"},
         }) {
        SCOPED_TRACE(c.json);
        const auto parsed = AssetBundleManifest::FromJson(c.json, "test");
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.error().find(c.message), std::string::npos) << parsed.error();
        // rfind with position 0 can match only at the start, so this is a prefix test: the source
        // name passed to FromJson leads the message.
        EXPECT_EQ(parsed.error().rfind("test: ", 0), 0u) << parsed.error();
    }

    // Through a pack, the same broken JSON must be reported with the pack and the entry it came
    // from.
    PackWriter writer("Linux");
    ASSERT_TRUE(writer.Add(std::string(AssetBundleManifest::kEntryPath), std::string_view("{")));
    auto pack = PackArchive::FromBytes("Linux", *writer.Write());
    const auto loaded = AssetBundleManifest::LoadFrom(*pack);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().rfind("pack 'Linux': entry 'AssetBundleManifest.json': ", 0), 0u)
        << loaded.error();
}

}  // namespace
