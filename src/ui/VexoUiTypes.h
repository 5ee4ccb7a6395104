#pragma once
// Registers the app's UI building blocks for scene files, and the methods scene calls may name.
void RegisterVexoUiTypes();
