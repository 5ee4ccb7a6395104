#pragma once
// A small winter diorama of primitives on the preview stage, for render tests and benchmarks:
// a snowy island with pines, a cabin with a lit window, a lamp post with a warm point light,
// rocks, two snowmen, a mirror ball with a real-time reflection probe, an ice crystal
// (transparent) and a glow (additive).
// Many pieces share meshes and materials, as a real scene's props do.
#include "platform/render/DioramaStage.h"

struct FixtureScene {
    DioramaStage stage;
    int renderers = 0;  // mesh renderers in the scene, the floor included
};

FixtureScene BuildFixtureScene(const DioramaStageOptions& options = {});
