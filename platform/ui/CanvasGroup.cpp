/*
 * Combines the settings of the enabled groups on a transform and its ancestors through one shared
 * upward walk. Without groups the results are alpha 1 and true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/GameObject.h"

namespace {
// Calls fn on every enabled group from `from` upwards, honouring ignoreParentGroups.
template <class F>
void ForEachGroup(const Transform* from, F&& fn) {
    for (const Transform* t = from; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            fn(*g);
            // The stop takes effect after the whole object is done, so sibling groups on it still
            // count.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Transform* from) {
    float a = 1;
    // Two nested groups at 0.5 give 0.25.
    ForEachGroup(from, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const Transform* from) {
    bool on = true;
    ForEachGroup(from, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const Transform* from) {
    bool on = true;
    ForEachGroup(from, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}
