#pragma once
#include <string>

namespace Vexo::AssetBundles {

// The names of the content packs on the server.
struct BundleIds {
    static inline const std::string MENU = "menu";
    static inline const std::string SCENE1 = "scene1";
    static inline const std::string SCENE2 = "scene2";
    static inline const std::string SCENE3 = "scene3";
    static inline const std::string SCENE4 = "scene4";
    static inline const std::string SCENE5 = "scene5";
};

}  // namespace Vexo::AssetBundles
