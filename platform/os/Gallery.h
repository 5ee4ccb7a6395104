#pragma once
// The phone's photo gallery: a folder "Gallery" beside the OS's own "os-state.json" in the
// persistent data folder. A save copies media files in on a worker and answers with a success
// flag on the main thread in a later frame. The gallery never replaces an item it holds: a file
// whose name is taken gets "name (2).ext", "name (3).ext", ... A save fails, copying nothing,
// when the free space the phone reports (FreeSpace) is smaller than the files. Main thread only.
#include <functional>
#include <string>
#include <vector>

class GallerySave {
public:
    // An album is a folder inside the gallery; none puts the files at its top.
    explicit GallerySave(std::string album = {}) : album_(std::move(album)) {}
    void AddMediaFromPath(std::string path) { files_.push_back(std::move(path)); }
    // `done(success)` arrives on the main thread in a later frame, also for a save refused
    // at once (nothing to save, a missing file, too little space).
    void Commit(std::function<void(bool success)> done);

private:
    std::string album_;
    std::vector<std::string> files_;
};

class Gallery {
public:
    static std::string Folder();
    // The items' paths relative to the folder, sorted.
    static std::vector<std::string> Items();
};
