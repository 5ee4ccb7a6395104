#pragma once

// Registers the graphics quality, effects and post-processing components so scene files can
// name them.
void RegisterVexoRenderTypes();
