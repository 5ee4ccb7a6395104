#pragma once
// Puts the localized text of `key` into the label on its object each time it is shown;
// `upperCase` for the menu's capitals.
#include <string>

#include "platform/engine/Behaviour.h"

namespace Vexo::Kestrani {

class LocalizedLabel : public Behaviour {
public:
    std::string key;
    bool upperCase = false;

    void OnEnable() override;
    void Refresh();

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("upperCase", upperCase);
    }

private:
    int request_ = 0;
};

}  // namespace Vexo::Kestrani
