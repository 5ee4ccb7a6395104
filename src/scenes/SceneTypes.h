#pragma once
// The scene packs' own component types, registered for their prefabs.
void RegisterSceneTypes();
