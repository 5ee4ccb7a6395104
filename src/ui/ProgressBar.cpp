/*
 * Keeps a value in 0..1 and sizes the fill from it; a bar 200 wide at 0.25 gets a fill of 50.
 */
#include "src/ui/ProgressBar.h"

#include <algorithm>

namespace Vexo::UI {

void ProgressBar::SetValue(float value) {
    progress = std::clamp(value, 0.0f, 1.0f);
    Apply();
}

void ProgressBar::Start() {
    // Going through SetValue also clamps a value set in the scene, such as 1.5 to 1.
    SetValue(progress);
}

void ProgressBar::Apply() {
    // With either transform missing the value is still kept, just not drawn.
    if (!fillTransform || !barTransform) return;
    fillTransform->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                             barTransform->rect().width * progress);
}

}  // namespace Vexo::UI
