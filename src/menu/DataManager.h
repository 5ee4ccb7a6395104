#pragma once
// App-wide switches the menu and the cards read.
#include <cstdint>

#include "src/app/Singleton.h"

namespace Vexo::Kestrani {

class DataManager : public Util::Singleton<DataManager> {
public:
    // Megabytes of free shared storage below which an uncached scene pack is not downloaded.
    int32_t MinimumRequiredFreeDiskSpace = 300;
    // False: error pop-ups show the raw error text instead of the localized message.
    bool ShowUserFacingErrors = true;

    template <class V>
    void Fields(V& v) {
        v("MinimumRequiredFreeDiskSpace", MinimumRequiredFreeDiskSpace);
        v("ShowUserFacingErrors", ShowUserFacingErrors);
    }
};

}  // namespace Vexo::Kestrani
