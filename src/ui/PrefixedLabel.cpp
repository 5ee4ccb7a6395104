/*
 * Writes the prefix and the given text into the text component on the same object.
 */
#include "src/ui/PrefixedLabel.h"

#include "platform/engine/GameObject.h"

namespace Vexo::UI {

void PrefixedLabel::Awake() {
    label = GetComponent<Text>();
}

void PrefixedLabel::SetText(const std::string& text) {
    // SetText may be called before Awake has run, so the lookup is repeated here.
    if (!label) label = GetComponent<Text>();
    if (label) label->text = prefix + text;
}

}  // namespace Vexo::UI
