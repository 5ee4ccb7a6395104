#pragma once
// The settings panel's switches and quality choices (each with its off-state background), and
// the in-scene direction arrows and zoom ring.
#include <vector>

#include "tools/uiart/Artwork.h"

std::vector<Artwork> SettingsArtwork();
