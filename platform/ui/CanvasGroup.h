#pragma once
// Shared opacity and input switches for a subtree. Effective values multiply (alpha) or
// combine (interactable, blocksRaycasts) over every enabled group from an element up to the
// root, stopping after a group that ignores its parents.
#include "platform/engine/Behaviour.h"

class CanvasGroup final : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Over the groups on `from` and its ancestors.
    static float EffectiveAlpha(const Transform* from);
    static bool EffectiveInteractable(const Transform* from);
    static bool EffectiveBlocksRaycasts(const Transform* from);

    template <class V>
    void Fields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
        v("ignoreParentGroups", ignoreParentGroups);
    }
};
