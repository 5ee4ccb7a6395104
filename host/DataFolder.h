#pragma once
// The folder the app keeps everything in, made ready before anything starts.
#include <cstddef>
#include <string>

#include "src/storage/DurableFile.h"

// Creates the folder and proves it takes a file: a block of real bytes written, flushed to disk
// and removed again, so a full or read-only disk is found here rather than at the first save.
// Returns an error text, empty when the folder is usable.
std::string PrepareDataDir(const std::string& dir, Vexo::Storage::FileSystemCalls& calls =
                                                       Vexo::Storage::FileSystemCalls::System());

// Reads a small local file as data.json is read: only a regular file (a FIFO would block the
// start, a device never ends), a link not followed, at most `maxBytes`. Returns an error text
// saying what the file is instead, empty on success.
std::string ReadLocalFile(const std::string& path, size_t maxBytes, std::string& text);

// A recorded phone path: a line per frame, so hours of recording stay far below this.
constexpr size_t kMaxPoseFileBytes = size_t{32} << 20;

// The simulated OS's own record in the data folder ("os-state.json"): when it is there but
// not a readable record, it is moved aside so the run starts as on a fresh phone. Returns the
// message saying so, empty when the record is fine or absent.
std::string CheckOsState(const std::string& dir);
