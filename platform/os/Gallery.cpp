/*
 * Copies media files into the gallery folder in two stages. Commit checks the list, the file sizes
 * and the free space on the calling thread, then gives the copying to a worker through
 * OsTasks::Run. The worker calls CopyIn for one file after another and stops at the first failure;
 * files copied before it stay in the gallery. Saved names and the error text travel in shared
 * objects that the worker fills and the answer reads once the work has ended.
 */
#include "platform/os/Gallery.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"
#include "platform/os/FreeSpace.h"
#include "platform/os/OsTasks.h"

namespace fs = std::filesystem;

namespace {

// Two saves of files with one name must not both pick the same free name.
std::mutex& NamingLock() {
    static std::mutex lock;
    return lock;
}

// Copies through a side file and links it under the first free name: link() never replaces,
// so an item the gallery holds survives any save. Returns the name used, empty on failure.
std::string CopyIn(const fs::path& source, const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return {};
    }
    // The leading dot keeps a half-copied file out of Items, and sharing the folder keeps both
    // names on one file system, which link() needs.
    const fs::path part = folder / ("." + source.filename().string() + ".part");
    // A leftover from an interrupted save would make copy_file fail, since it does not overwrite
    // by default.
    fs::remove(part, ec);
    if (!fs::copy_file(source, part, ec)) {
        error = "cannot copy " + source.string() + ": " + ec.message();
        fs::remove(part, ec);
        return {};
    }
    std::lock_guard<std::mutex> hold(NamingLock());
    const std::string stem = source.stem().string(), ext = source.extension().string();
    std::string chosen;
    // For "photo.jpg" the tries are "photo.jpg", "photo (2).jpg", "photo (3).jpg" and so on up to
    // 9999. Only a taken name moves on to the next number; another error ends the search.
    for (int n = 1; n < 10000 && chosen.empty(); ++n) {
        const std::string name = n == 1 ? stem + ext : stem + " (" + std::to_string(n) + ")" + ext;
        if (::link(part.c_str(), (folder / name).c_str()) == 0)
            chosen = name;
        else if (errno != EEXIST) {
            error = "cannot store " + name + ": " +
                    std::error_code(errno, std::generic_category()).message();
            break;
        }
    }
    // After a successful link the data has two names, so removing this one leaves the stored item
    // intact.
    fs::remove(part, ec);
    if (chosen.empty() && error.empty()) error = "no free name for " + source.filename().string();
    return chosen;
}

void Refuse(const std::string& why, std::function<void(bool)> done) {
    Debug::LogWarning("[OS] Gallery: " + why);
    OsTasks::Post([done = std::move(done)] {
        if (done) done(false);
    });
}

}  // namespace

std::string Gallery::Folder() {
    return (fs::path(Application::persistentDataPath()) / "Gallery").string();
}

std::vector<std::string> Gallery::Items() {
    std::vector<std::string> items;
    std::error_code ec;
    const fs::path root = Folder();
    // A missing gallery folder sets ec, which skips the loop and gives an empty list.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file() && !name.starts_with("."))
            items.push_back(fs::relative(it->path(), root).string());
    }
    std::sort(items.begin(), items.end());
    return items;
}

void GallerySave::Commit(std::function<void(bool success)> done) {
    if (files_.empty()) return Refuse("nothing to save", std::move(done));
    uintmax_t bytes = 0;
    // Sizes are summed for the whole list before any copying, so one missing file refuses the
    // entire save.
    for (const std::string& file : files_) {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        if (ec) return Refuse("cannot save " + file + ": no such file", std::move(done));
        bytes += size;
    }
    const auto free = static_cast<uintmax_t>(std::max<int64_t>(0, FreeSpace::FreeMegabytes()));
    // The limit itself is allowed: with 2 MB free, 2097152 bytes pass and 2097153 are refused.
    if (bytes > free * 1024 * 1024)
        return Refuse("not enough free space to save " + std::to_string(bytes) + " bytes",
                      std::move(done));
    const fs::path folder =
        album_.empty() ? fs::path(Gallery::Folder()) : fs::path(Gallery::Folder()) / album_;
    auto saved = std::make_shared<std::vector<std::string>>();
    auto error = std::make_shared<std::string>();
    OsTasks::Run(
        [files = files_, folder, saved, error] {
            for (const std::string& file : files) {
                std::string name = CopyIn(file, folder, *error);
                if (name.empty()) return false;
                saved->push_back(name);
            }
            return true;
        },
        [saved, error, done = std::move(done)](bool ok) {
            for (const std::string& name : *saved) Debug::Log("[OS] Gallery: saved " + name);
            if (!ok) Debug::LogWarning("[OS] Gallery: " + *error);
            if (done) done(ok);
        });
}
