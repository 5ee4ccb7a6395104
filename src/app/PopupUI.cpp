/*
 * Works out a shown and a hidden height from the ribbon's scene position, then queues both slides
 * at once, the second delayed; its end raises Dismiss.
 */
#include "src/app/PopupUI.h"

#include "platform/tween/TransformTweens.h"
#include "src/app/DisplayHooks.h"

namespace Vexo::UI {
namespace {
Tween LocalMoveY(Transform* t, float y, float duration) {
    return TweenOn(
        t, [](Transform* x) { return x->localPosition().y; },
        [](Transform* x, float v) {
            glm::vec3 p = x->localPosition();
            x->SetLocalPosition({p.x, v, p.z});
        },
        y, duration);
}
}  // namespace

void PopupUI::SetText(const std::string& text) {
    if (label) label->text = text;
}

void PopupUI::Show() {
    Transform* t = ribbon ? ribbon->transform() : nullptr;
    if (!t) return;
    ribbon->Sync();  // the scene's anchored position into the Transform
    const bool notched = DisplayHooks::IsRenderingNotched();
    const float y = t->localPosition().y;
    // With a scene y of -64 and a height of 128, shown is -64 and hidden 64; on a notched display
    // shown is 192 and hidden 64.
    const float shown = notched ? ribbonHeight - y : y;
    const float hidden = notched ? shown - ribbonHeight : shown + ribbonHeight;
    t->SetLocalPosition({0, hidden, 0});
    LocalMoveY(t, shown, appearDuration);
    // The pop-up may be gone when the slide ends, hence the checked Ref.
    Ref<PopupUI> self(this);
    LocalMoveY(t, hidden, appearDuration).SetDelay(stayOnScreenDuration).OnComplete([self] {
        if (self) self->Dismiss.Invoke();
    });
}

}  // namespace Vexo::UI
