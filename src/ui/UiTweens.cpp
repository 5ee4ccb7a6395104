/*
 * Each fade gives TweenOn a getter and a setter for alpha alone, so a graphic's red, green and
 * blue stay as they are.
 */
#include "src/ui/UiTweens.h"

#include "platform/tween/TransformTweens.h"

Tween DOFade(CanvasGroup* group, float endAlpha, float duration) {
    return TweenOn(
        group, [](CanvasGroup* g) { return g->alpha; },
        [](CanvasGroup* g, float a) { g->alpha = a; }, endAlpha, duration);
}

Tween DOFade(Graphic* graphic, float endAlpha, float duration) {
    return TweenOn(
        graphic, [](Graphic* g) { return g->color.w; }, [](Graphic* g, float a) { g->color.w = a; },
        endAlpha, duration);
}
