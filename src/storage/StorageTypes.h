#pragma once

// Registers the stored-progress components so scene files can name them.
void RegisterStorageTypes();
