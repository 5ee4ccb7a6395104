#pragma once
#include <string>

#include "src/main/AppHooks.h"

// Registers every component type and scene-callable method of the app (and the platform
// pieces it uses) so scene files and packs can name them, and attaches the app's hooks. Safe
// to call more than once.
void RegisterAppTypes();

// Registers the app's scenes from content/scenes/build.json, in build-index order.
// Returns an error text, empty on success.
std::string RegisterAppScenes(const std::string& contentDir);
