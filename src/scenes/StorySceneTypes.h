#pragma once
// Registers the campfire's and the cliff's story components and the methods their scene data
// and animation events call.
void RegisterStorySceneTypes();
