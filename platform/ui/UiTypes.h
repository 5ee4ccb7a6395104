#pragma once
// Registers the UI components for scene files (with their designer-set fields), the methods
// scene calls may name, and the loader that makes sprites from image files.
void RegisterUiTypes();
