/*
 * Gives a test its own folder for table files and deletes it afterwards.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// A throwaway folder of string tables, removed when the test ends.
class TempTables {
public:
    TempTables() {
        std::random_device seed;
        folder_ = std::filesystem::temp_directory_path() /
                  ("l10n_tests_" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(folder_);
    }
    ~TempTables() {
        // The overload taking an error code does not throw on a failed removal, which matters in a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // A copy would delete the same folder twice.
    TempTables(const TempTables&) = delete;
    TempTables& operator=(const TempTables&) = delete;

    void Write(const std::string& code, const std::string& json) const {
        // The temporary stream closes with this statement, so the file is complete on return.
        std::ofstream(folder_ / (code + ".json"), std::ios::binary) << json;
    }
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};
