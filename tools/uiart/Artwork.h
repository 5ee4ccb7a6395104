#pragma once
// The interface pictures the app ships in content/ui/, each drawn by code at the size its
// element has at the 1080 x 2340 reference layout.
#include <functional>
#include <string>
#include <vector>

#include "tools/uiart/Painter.h"

struct Artwork {
    std::string file;  // under content/ui/
    std::string about;
    int width = 0;
    int height = 0;
    std::function<void(Painter&)> draw;
};

const std::vector<Artwork>& AllArtwork();
