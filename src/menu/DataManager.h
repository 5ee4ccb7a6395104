#pragma once
// App-wide switches the menu and the cards read, and the folder captures are written to.
#include <cstdint>
#include <string>

#include "src/app/Singleton.h"

namespace Vexo::Kestrani {

class DataManager : public Util::Singleton<DataManager> {
public:
    // Megabytes of free shared storage below which an uncached scene pack is not downloaded.
    int32_t MinimumRequiredFreeDiskSpace = 300;
    // False: error pop-ups show the raw error text instead of the localized message.
    bool ShowUserFacingErrors = true;

    // The persistent data folder's "Captures", made when missing.
    static std::string CapturesDirectory();

    // Photos and videos live on in the gallery; the app's own copies last one run.
    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("MinimumRequiredFreeDiskSpace", MinimumRequiredFreeDiskSpace);
        v("ShowUserFacingErrors", ShowUserFacingErrors);
    }
};

}  // namespace Vexo::Kestrani
