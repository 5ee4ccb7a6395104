/*
 * Prepares a data folder through file calls that fail with a full disk at the write, the sync or
 * the close, one test instance per step. Calls for the other steps go on to the base class, so the
 * probe works in a real temporary folder and its clean-up can be checked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "host/DataFolder.h"

namespace fs = std::filesystem;

namespace {

enum class Step { Write, Sync, Close };

// A disk that has run full: the step named fails with "no space".
class FullDisk : public Vexo::Storage::FileSystemCalls {
public:
    explicit FullDisk(Step step) : step_(step) {}
    ssize_t Write(int fd, const void* data, size_t size) override {
        if (step_ == Step::Write) return Fail();
        return FileSystemCalls::Write(fd, data, size);
    }
    int Sync(int fd) override { return step_ == Step::Sync ? Fail() : FileSystemCalls::Sync(fd); }
    // Closes first and reports the failure afterwards, so the descriptor does not leak and the
    // real close cannot overwrite errno.
    int Close(int fd) override {
        const int result = FileSystemCalls::Close(fd);
        return step_ == Step::Close ? Fail() : result;
    }

private:
    int Fail() {
        errno = ENOSPC;
        return -1;
    }
    Step step_;
};

class DataFolder : public ::testing::TestWithParam<Step> {
protected:
    // The process id and step number keep instances running side by side apart.
    fs::path dir =
        fs::temp_directory_path() / ("kestrani-datafolder-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(static_cast<int>(GetParam())));
    ~DataFolder() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

// A full disk shows at the start, whichever call it fails, and the probe leaves nothing behind.
TEST_P(DataFolder, AFullDiskIsFoundAtTheStart) {
    FullDisk calls(GetParam());
    const std::string error = PrepareDataDir(dir.string(), calls);
    EXPECT_NE(error.find("cannot write into the data folder"), std::string::npos) << error;
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(dir));

    // An empty string means success: the same folder passes with ordinary calls.
    EXPECT_EQ(PrepareDataDir(dir.string()), "");
    EXPECT_TRUE(fs::is_empty(dir));
}

std::string StepName(const ::testing::TestParamInfo<Step>& info) {
    static const char* const names[] = {"Write", "Sync", "Close"};
    // Indexed by the enum's value, so keep both orders alike.
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryStep, DataFolder,
                         ::testing::Values(Step::Write, Step::Sync, Step::Close), StepName);

}  // namespace
