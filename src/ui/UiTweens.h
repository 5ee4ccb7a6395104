#pragma once
// Fades for UI elements. Each tween targets the element (so KillTarget(element) stops it) and
// does nothing once the element is destroyed.
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

// The group's opacity.
Tween DOFade(CanvasGroup* group, float endAlpha, float duration);
// The alpha of the graphic's colour (a label's text, an image's tint).
Tween DOFade(Graphic* graphic, float endAlpha, float duration);
