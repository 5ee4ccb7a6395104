/*
 * Looks up the text for the key on each enable and writes it to the Text component on the same
 * object; an empty key leaves the label alone.
 */
#include "src/menu/LocalizedLabel.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "src/localization/LocalizedString.h"
#include "src/menu/TextCase.h"

namespace Vexo::Kestrani {

void LocalizedLabel::OnEnable() {
    Refresh();
}

void LocalizedLabel::Refresh() {
    if (key.empty()) return;
    const int request = ++request_;
    Ref<LocalizedLabel> self(this);
    Localization::LocalizedString::ForKey(key, [self, request](const std::string& text) {
        // Only the latest request may write, so a slow earlier lookup cannot replace newer text.
        if (!self || self->request_ != request) return;
        if (Text* label = self->gameObject()->GetComponent<Text>())
            label->text = self->upperCase ? ToUpperText(text) : text;
    });
}

}  // namespace Vexo::Kestrani
