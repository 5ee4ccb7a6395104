#pragma once
#include <string>

// Registers every component type and scene-callable method of the app (and the platform
// pieces it uses) so scene files and packs can name them. Safe to call more than once.
void RegisterAppTypes();

// Attaches the stored language to the configuration's locale routine and the debug locale
// selector (part of RegisterAppTypes; tests of those pieces alone call it).
void AttachLanguageHooks();

// Registers the app's scenes from content/scenes/build.json, in build-index order.
// Returns an error text, empty on success.
std::string RegisterAppScenes(const std::string& contentDir);
