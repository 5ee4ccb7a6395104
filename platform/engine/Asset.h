#pragma once
// Base of loaded assets (textures, clips, curves...) referenced from records by path.
#include <string>

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
    std::string path;  // inside its pack, or on disk
};
