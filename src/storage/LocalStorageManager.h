#pragma once
// Keeps the one stored record and its data file. Main thread only; every save is a synchronous
// durable rewrite of the whole file.
#include <string>

#include "platform/engine/Event.h"
#include "src/app/Singleton.h"
#include "src/storage/DurableFile.h"
#include "src/storage/ExperienceData.h"

namespace Vexo::Storage {

class LocalStorageManager : public Util::Singleton<LocalStorageManager> {
public:
    // Raised after the user changed a setting.
    Event<> SettingsUpdated;

    // The record in memory. Load and Reset change it in place: the record and its scene entries
    // never move, and references into action lists stay valid while a list keeps its length
    // (ActionRef is a handle that never dangles).
    Storage::ExperienceData& ExperienceData() { return experienceData; }

    // Reads the data file, or starts a fresh record when there is none. A file that cannot be
    // read or parsed is moved aside (never deleted) and the record starts fresh. Applies the
    // sound setting to the listener pause either way.
    void Load();
    // Rewrites the file with the whole record. On failure the old file and the record in
    // memory are kept and false is returned (logged).
    bool Save();
    // A fresh record in memory; the file keeps the old one until the next Save.
    void Reset();
    void LogServerConfig();
    void SetSettingsUpdated();

    const std::string& FilePath() const { return filePath; }

    // The calls durable writes go through; tests swap in failing ones.
    FileSystemCalls* fileSystem = &FileSystemCalls::System();

    // Loads the file at once instead of registering.
    void Awake() override;

private:
    void UseFilePath();
    void RemoveLeftoverTemporaryFile();
    void LoadInto(Storage::ExperienceData& record);
    void SetAsideUnreadableFile(const std::string& problem);

    Storage::ExperienceData experienceData;
    std::string filePath;
    // A damaged file that could not be moved aside; it must not be written over.
    bool damagedFileInPlace = false;
    // The file lacked a user id: the repaired record is written once it is in place.
    bool pendingRepairSave = false;
};

}  // namespace Vexo::Storage
