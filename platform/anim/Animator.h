#pragma once
// Animator driven by trigger names. For now it records the triggers set on it (in order) and
// which are still pending; states and transitions build on this.
#include <string>
#include <vector>

#include "platform/engine/Component.h"

class Animator : public Component {
public:
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    // Every SetTrigger call so far, oldest first.
    const std::vector<std::string>& triggerHistory() const { return history_; }

    bool enabled = true;
    template <class V>
    void Fields(V& v) {
        v("enabled", enabled);
    }

private:
    std::vector<std::string> pending_;
    std::vector<std::string> history_;
};

void RegisterAnimTypes();
