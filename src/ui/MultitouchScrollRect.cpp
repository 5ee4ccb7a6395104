/*
 * Replaces the event's position with that of touch 0 before the base scroll view sees it. Without
 * touches, as with a mouse, the position stays as delivered.
 */
#include "src/ui/MultitouchScrollRect.h"

#include "platform/ui/Input.h"

namespace Vexo::Util {

void MultitouchScrollRect::FollowFirstTouch(PointerEventData& eventData) {
    if (Input::touchSupported() && Input::touchCount() > 0)
        eventData.position = Input::GetTouch(0).position;
}

void MultitouchScrollRect::OnBeginDrag(PointerEventData& eventData) {
    FollowFirstTouch(eventData);
    ScrollRect::OnBeginDrag(eventData);
}

void MultitouchScrollRect::OnDrag(PointerEventData& eventData) {
    // Drops just the moves: begin and end still reach the base, so switching off in mid-drag does
    // not leave its drag open.
    if (!isEnabled) return;
    FollowFirstTouch(eventData);
    ScrollRect::OnDrag(eventData);
}

void MultitouchScrollRect::OnEndDrag(PointerEventData& eventData) {
    FollowFirstTouch(eventData);
    ScrollRect::OnEndDrag(eventData);
}

}  // namespace Vexo::Util
