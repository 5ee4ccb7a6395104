#include "host/DataFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string PrepareDataDir(const std::string& dir, Vexo::Storage::FileSystemCalls& calls) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the data folder " + dir + ": " + ec.message();
    const fs::path probe = fs::path(dir) / ".write-test";
    // One file-system block: a disk with no room left refuses it at the write or the flush.
    const std::string block(4096, 'k');
    const std::string error = Vexo::Storage::WriteFileDurably(probe, block, calls);
    fs::remove(probe, ec);
    if (!error.empty()) return "cannot write into the data folder " + dir + " (" + error + ")";
    return {};
}
