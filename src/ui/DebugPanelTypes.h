#pragma once
// Registers the testers' labels and switches for scene files.
void RegisterDebugPanelTypes();
