// Saves the stored record over and over with the app's own storage service, until killed.
//   save_loop DATA-FOLDER
// Prints "ready USERID" once the data file is loaded (or made) and saved, then changes and
// saves the record in a loop.
#include <cstdio>

#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "src/storage/LocalStorageManager.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_loop DATA-FOLDER\n");
        return 2;
    }
    ManualClock clock;
    Engine engine(clock);
    engine.facts().persistentDataPath = argv[1];
    auto* storage = Vexo::Storage::LocalStorageManager::Instance();
    auto& record = storage->ExperienceData();
    // As every launch of the app does: a complete file exists before "ready".
    if (!storage->Save()) return 1;
    std::printf("ready %s\n", record.UserId.c_str());
    std::fflush(stdout);
    for (unsigned n = 0;; ++n) {
        record.IsTutorialComplete = n % 2 == 0;
        record.settingsData.sound = n % 3 != 0;
        if (!storage->Save()) return 1;
    }
}
