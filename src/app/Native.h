#pragma once

namespace Bellwick {

// Small native utilities. On the phone both do nothing; nothing in the app calls them.
class Native {
public:
    static void OpenSettings();
    static void ClearBadge();
};

}  // namespace Bellwick
