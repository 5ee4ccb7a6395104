#pragma once
// Registers the render components ("Camera", "MeshFilter", "MeshRenderer", "Light",
// "ReflectionProbe", "VideoPlayer") and the render asset loaders. Call once at start-up.
void RegisterRenderTypes();
