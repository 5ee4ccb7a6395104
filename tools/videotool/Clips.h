#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/videotool/Canvas.h"

// One clip the tool makes: its file name, length, rate and the picture at each time.
struct ClipScript {
    std::string file;
    std::string about;
    double seconds = 0.0;
    double frameRate = 24.0;
    std::function<void(Canvas&, float time)> draw;
};

constexpr int kClipWidth = 360;
constexpr int kClipHeight = 640;

ClipScript BrandIntroClip();
// One per placement instruction card.
std::vector<ClipScript> PlacementClips();

std::vector<ClipScript> AllClips();
