/*
 * Takes and returns the tween by value, so the call can wrap a tween expression.
 */
#include "src/ui/AnimationEases.h"

namespace Vexo::UI {

Tween WithEase(Tween tween, const AnimationCurve& curve) {
    if (curve.length() > 0) tween.SetEase(curve);
    return tween;
}

}  // namespace Vexo::UI
