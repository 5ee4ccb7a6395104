#pragma once
// The menu's pictures: the five scene cards (each with its muted second picture), the card's
// badge, buttons and progress marks, and the onboarding illustrations.
#include <vector>

#include "tools/uiart/Artwork.h"

std::vector<Artwork> MenuArtwork();
