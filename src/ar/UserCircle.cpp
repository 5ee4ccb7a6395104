/*
 * Tweens the object's uniform scale from 4 down to 1 over 0.666 s, registering the tween on the
 * transform.
 */
#include "src/ar/UserCircle.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/TweenRunner.h"
#include "src/ui/AnimationEases.h"

namespace Vexo::AR {

void UserCircle::Show() {
    Transform* t = transform();
    // A zoom still running would otherwise keep writing the same scale; SetTarget below is what
    // lets this call find it.
    TweenRunner::KillTarget(t);
    t->SetLocalScale(glm::vec3(kZoomedOut));
    Ref<UserCircle> self(this);
    UI::WithEase(Tween::To([self] { return self ? self->transform()->localScale().x : 1.0f; },
                           [self](float s) {
                               if (self) self->transform()->SetLocalScale(glm::vec3(s));
                           },
                           1.0f, kZoomSeconds),
                 UI::AnimationEases::Instance()->Ease6)
        .SetTarget(t);
}

void UserCircle::ZoomInInstant() {
    transform()->SetLocalScale(glm::vec3(kZoomedOut));
}

}  // namespace Vexo::AR
