#pragma once

// Registers the localization components so scene files can name them.
void RegisterLocalizationTypes();
