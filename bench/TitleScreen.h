#pragma once
// The title screen as the main scene builds it, for the benchmarks that draw it.
#include <string>

// The canvas and the start section from the main scene, with only the UI's own components
// (the section's logic stays out), shown as they stand once the intro animation has run.
bool BuildTitleScreen(std::string& error);
