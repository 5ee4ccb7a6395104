#pragma once
// The designers' shared easing curves, set on one object in the main scene. Fades use Ease1;
// the menu and placement also use Ease2 and Ease6.
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"
#include "src/app/Singleton.h"

namespace Vexo::UI {

class AnimationEases : public Util::Singleton<AnimationEases> {
public:
    AnimationCurve Ease1, Ease2, Ease3, Ease4, Ease5, Ease6;
    AnimationCurve Ease7, Ease8, Ease9, Ease10, Ease11, Ease12;

    template <class V>
    void Fields(V& v) {
        v("Ease1", Ease1);
        v("Ease2", Ease2);
        v("Ease3", Ease3);
        v("Ease4", Ease4);
        v("Ease5", Ease5);
        v("Ease6", Ease6);
        v("Ease7", Ease7);
        v("Ease8", Ease8);
        v("Ease9", Ease9);
        v("Ease10", Ease10);
        v("Ease11", Ease11);
        v("Ease12", Ease12);
    }
};

// `tween` eased by `curve`; a curve without keys (nothing authored it) keeps the default ease.
Tween WithEase(Tween tween, const AnimationCurve& curve);

}  // namespace Vexo::UI
