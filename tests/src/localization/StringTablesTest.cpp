// The shipped string tables against what the shipped scenes, packs and app code ask of them
// (that every table holds the same keys is checked with the tables themselves).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "platform/engine/Json.h"

namespace fs = std::filesystem;

namespace {

// Each code is also a file name: "fr" is read from strings/fr.json. A language left out of this
// list is not checked.
const char* const kLanguages[] = {"en", "es", "fr", "ja", "ko"};

// A file that cannot be opened gives an empty string and no error here.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A parse error is recorded but does not stop the test, so callers still get a value and must
// check its type before using it.
Json ReadJson(const fs::path& file) {
    std::string error;
    Json json = ParseJson(ReadText(file), error);
    EXPECT_EQ(error, "") << file;
    return json;
}

// Keys of every LocalizedText component anywhere in a scene or prefab document.
void CollectLabelKeys(const Json& node, const fs::path& file,
                      std::map<std::string, std::string>& keys) {
    if (node.is_object()) {
        if (node.contains("type") && node["type"] == "LocalizedText") {
            // The conditional yields a temporary copy, which the const reference keeps alive to
            // the end of the block.
            const Json& fields = node.contains("fields") ? node["fields"] : Json();
            const std::string key =
                fields.is_object() && fields.contains("key") && fields["key"].is_string()
                    ? fields["key"].get<std::string>()
                    : std::string();
            EXPECT_NE(key, "") << "a LocalizedText without a key in " << file;
            // The first place found for a key is kept, so a failure names one user of the key even
            // when there are several.
            keys.emplace(key, file.filename().string());
        }
        // The walk goes on into a matched component as well, so labels are found at any depth of
        // nested objects and arrays.
        for (const auto& [name, child] : node.items()) CollectLabelKeys(child, file, keys);
    } else if (node.is_array()) {
        for (const auto& child : node) CollectLabelKeys(child, file, keys);
    }
}

// Every key shown somewhere, with where it is used.
std::map<std::string, std::string> UsedKeys() {
    std::map<std::string, std::string> keys;
    const fs::path content = KESTRANI_CONTENT_DIR;
    for (const char* folder : {"scenes", "packs"}) {
        for (const auto& entry : fs::recursive_directory_iterator(content / folder)) {
            if (entry.path().extension() == ".json")
                CollectLabelKeys(ReadJson(entry.path()), entry.path(), keys);
        }
    }
    // Literal keys the app code asks for.
    const std::regex forKey(R"re(ForKey\(\s*"([^"]+)")re");
    // The pattern wants a string literal as the first argument, though a line break may come
    // before it. ForKey("experience.tap", ...) yields experience.tap; a key held in a variable is
    // not matched, which is why the card titles are added separately below.
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(KESTRANI_SOURCE_DIR) / "src")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        const std::string code = ReadText(entry.path());
        // The iterators point into the text and the pattern, so both must be named objects that
        // outlive the loop.
        for (std::sregex_iterator it(code.begin(), code.end(), forKey), end; it != end; ++it)
            keys.emplace((*it)[1].str(), entry.path().filename().string());
    }
    // Card titles are asked for by pack name.
    for (const auto& entry : fs::directory_iterator(content / "packs")) {
        // Only entries directly in the folder count, and the name must begin with "scene": scene3
        // asks for "menu.scene.title.scene3", while a pack called menu adds no title.
        const std::string pack = entry.path().filename().string();
        if (pack.rfind("scene", 0) == 0)
            keys.emplace("menu.scene.title." + pack, "scene card for " + pack);
    }
    return keys;
}

std::map<std::string, Json> Tables() {
    std::map<std::string, Json> tables;
    for (const char* language : kLanguages)
        tables[language] = ReadJson(fs::path(KESTRANI_CONTENT_DIR) / "strings" /
                                    (std::string(language) + ".json"));
    return tables;
}

TEST(StringTables, EveryKeyInUseHasATextInEveryLanguage) {
    const auto tables = Tables();
    const auto used = UsedKeys();
    // An empty set of keys would pass the loop below without checking anything. At least six keys
    // must be found, which catches a wrong folder or a pattern that stopped matching.
    EXPECT_GT(used.size(), 5u);
    for (const auto& [key, where] : used) {
        for (const auto& [language, table] : tables) {
            ASSERT_TRUE(table.is_object()) << language;
            // The order matters: the table is const, so the key must be known to exist before it
            // is indexed, and known to be a string before it is read as one.
            const bool present = table.contains(key) && table[key].is_string() &&
                                 !table[key].get<std::string>().empty();
            EXPECT_TRUE(present) << "\"" << key << "\" (used by " << where << ") has no "
                                 << language << " text";
        }
    }
}

}  // namespace
