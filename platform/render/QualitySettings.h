#pragma once
// Quality switches the app sets per tier. Carried as state: the desktop window keeps its own
// vertical sync, and multisampling applies only to render textures that ask for it.
// Main thread only; back to defaults when the world ends.
class QualitySettings {
public:
    static int vSyncCount();  // 0: off, 1: every vertical blank, 2: every second one
    static void SetVSyncCount(int count);
    static int antiAliasing();  // samples: 0, 2, 4 or 8
    static void SetAntiAliasing(int samples);
    static void Reset();
};
