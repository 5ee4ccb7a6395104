#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "src/storage/LocalStorageManager.h"
#include "tests/support/EngineFixture.h"

// A world whose data folder starts with whatever data file the test writes.
class StorageFixture : public EngineFixture {
protected:
    std::filesystem::path DataFile() const { return dataDir() / "data.json"; }

    void WriteDataFile(const std::string& text) const { WriteFile(DataFile(), text); }
    std::string ReadDataFile() const { return ReadFile(DataFile()); }

    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The service wakes (and loads) as it is made.
    Vexo::Storage::LocalStorageManager* Wake() {
        return Vexo::Storage::LocalStorageManager::Instance();
    }
};
