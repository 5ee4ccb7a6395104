#pragma once
// The folder the app keeps everything in, made ready before anything starts.
#include <string>

#include "src/storage/DurableFile.h"

// Creates the folder and proves it takes a file: a block of real bytes written, flushed to disk
// and removed again, so a full or read-only disk is found here rather than at the first save.
// Returns an error text, empty when the folder is usable.
std::string PrepareDataDir(const std::string& dir, Vexo::Storage::FileSystemCalls& calls =
                                                       Vexo::Storage::FileSystemCalls::System());
