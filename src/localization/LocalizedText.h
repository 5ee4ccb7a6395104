#pragma once
// Shows the text of `key` in the selected locale on the Text of its own object, fetched when
// the object is enabled and again whenever the locale changes, so every label on screen
// follows the language.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"

namespace Vexo::Localization {

class LocalizedText : public Behaviour {
public:
    std::string key;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("key", key);
    }

private:
    void Fetch();

    Connection localeChanged_;
    int fetches_ = 0;  // only the latest answer is shown
};

}  // namespace Vexo::Localization
