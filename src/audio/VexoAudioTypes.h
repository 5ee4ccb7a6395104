#pragma once
// Registers the app's sound components.
void RegisterVexoAudioTypes();
