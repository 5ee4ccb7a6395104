/*
 * Reads the main scene's JSON, cuts it down in memory and has the prefab loader create the
 * remaining objects. Ids and parent links are gathered first, then each object is tested against
 * them, stripped and adjusted.
 */
#include "bench/TitleScreen.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Json.h"
#include "platform/engine/Prefab.h"

bool BuildTitleScreen(std::string& error) {
    std::ifstream in(std::string(KESTRANI_CONTENT_DIR) + "/scenes/Main.json");
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions turns malformed text into a discarded value; a file that cannot
    // be opened gives empty text and ends in the same error.
    Json scene = Json::parse(text.str(), nullptr, false);
    if (scene.is_discarded() || !scene.contains("objects")) {
        error = "content/scenes/Main.json does not read as a scene";
        return false;
    }
    const std::set<std::string> drawn = {"RectTransform", "Canvas",   "CanvasGroup", "Image",
                                         "Text",          "RawImage", "Button"};
    std::map<int, int> parentOf;
    std::map<int, std::string> nameOf;
    for (const Json& o : scene["objects"]) {
        parentOf[o.value("id", 0)] = o.value("parent", 0);
        nameOf[o.value("id", 0)] = o.value("name", "");
    }
    // Parent 0 marks a root. An id that is not in the maps reads as parent 0, so the climb ends
    // there.
    auto keep = [&](int id) {
        if (nameOf[id] == "Canvas" && parentOf[id] == 0) return true;
        for (int at = id; at != 0; at = parentOf[at])
            if (nameOf[at] == "Start" && nameOf[parentOf[at]] == "Canvas") return true;
        return false;
    };
    Json objects = Json::array();
    // Each object is a copy, so the edits below leave the parsed scene as it was.
    for (Json o : scene["objects"]) {
        if (!keep(o.value("id", 0))) continue;
        o["active"] = true;
        Json components = Json::array();
        for (Json c : o["components"]) {
            const std::string type = c.value("type", "");
            if (!drawn.count(type)) continue;
            if (type == "CanvasGroup") c["fields"]["alpha"] = o["name"] == "ArabishText" ? 0 : 1;
            if (type == "Text" && o["name"] == "EnglishText") c["fields"]["color"][3] = 1;
            components.push_back(c);
        }
        o["components"] = components;
        objects.push_back(o);
    }
    PrefabLoadOptions options;
    options.label = "title screen";
    options.assets = [](const std::string& path, std::type_index type, std::string& why) {
        return AssetLoaders::LoadFile(KESTRANI_CONTENT_DIR, path, type, why);
    };
    // A load that yields no roots counts as failure even when the error text is empty.
    PrefabLoadResult built = LoadObjects(Json{{"objects", objects}}, options);
    error = built.error;
    return error.empty() && !built.roots.empty();
}
