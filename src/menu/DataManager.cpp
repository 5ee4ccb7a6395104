/*
 * Makes the captures folder on demand and clears leftover files from it at start.
 */
#include "src/menu/DataManager.h"

#include <filesystem>

#include "platform/engine/Device.h"

namespace fs = std::filesystem;

namespace Vexo::Kestrani {

std::string DataManager::CapturesDirectory() {
    const fs::path folder = fs::path(Application::persistentDataPath()) / "Captures";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        // A failure is only logged and the path is returned all the same, so a caller can be given
        // a folder that does not exist.
        if (ec)
            Debug::LogError("Cannot make the captures folder " + folder.string() + ": " +
                            ec.message());
    }
    return folder.string();
}

void DataManager::Start() {
    std::error_code ec;
    // Paths are gathered before anything is deleted, because removing entries during a directory
    // walk leaves it unspecified whether the iterator still sees them. Subfolders are not gathered
    // and so stay.
    std::vector<fs::path> leftovers;
    for (auto it = fs::directory_iterator(CapturesDirectory(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        if (!it->is_directory()) leftovers.push_back(it->path());
    for (const fs::path& file : leftovers) {
        Debug::Log("Deleting leftover capture: " + file.string());
        fs::remove(file, ec);
        if (ec) Debug::LogWarning("Cannot delete " + file.string() + ": " + ec.message());
    }
}

}  // namespace Vexo::Kestrani
