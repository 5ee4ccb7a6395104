#pragma once
// A label that always shows a fixed prefix before its text.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/ui/Text.h"

namespace Vexo::UI {

class PrefixedLabel : public Behaviour {
public:
    std::string prefix;
    // The text on this object, taken when it wakes.
    Ref<Text> label;

    void Awake() override;
    void SetText(const std::string& text);

    template <class V>
    void Fields(V& v) {
        v("prefix", prefix);
    }
};

}  // namespace Vexo::UI
