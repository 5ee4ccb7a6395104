#pragma once
// Base of loaded assets (textures, clips, curves...) referenced from records by path.
#include <string>

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
    std::string path;  // inside its pack, or on disk

    // For an asset that finishes loading after it is handed out (a sound decoded on a worker):
    // waits for the rest and says why it failed, empty when whole. A pack is checked with it
    // before anyone is told the pack is ready.
    virtual std::string FinishLoading() const { return {}; }
};
