/*
 * Checks how the host treats its data folder and the files it finds there. The first suite runs
 * PrepareDataDir over system calls that fail at one chosen step, then again without them on the
 * same folder. The second puts real files, links, pipes and folders on disk and compares the exact
 * text ReadLocalFile returns, then has CheckOsState keep a good state file and rename a bad one.
 * Each fixture works in a temporary folder named after the process and removes it afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "host/DataFolder.h"

namespace fs = std::filesystem;

namespace {

// The values index the name table in StepName and end up in the folder name, so a new step must be
// added in the same place there.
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
    int Close(int fd) override {
        // The real close comes first so the descriptor is released even when failure is reported,
        // and so errno is set last and still says ENOSPC for the caller.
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
    // The parameter is set before the fixture is built, so GetParam works here; Sync gives a name
    // ending in -1. The folder is not created here: PrepareDataDir has to make it, as is_empty
    // throws on a missing path.
    fs::path dir =
        fs::temp_directory_path() / ("kestrani-datafolder-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(static_cast<int>(GetParam())));
    ~DataFolder() override {
        // The error_code form keeps a failed removal from throwing out of the destructor.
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

    // Runs in the folder the failed attempt left, so that failure must not spoil a later start.
    EXPECT_EQ(PrepareDataDir(dir.string()), "");
    EXPECT_TRUE(fs::is_empty(dir));
}

std::string StepName(const ::testing::TestParamInfo<Step>& info) {
    static const char* const names[] = {"Write", "Sync", "Close"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryStep, DataFolder,
                         ::testing::Values(Step::Write, Step::Sync, Step::Close), StepName);

}  // namespace

namespace {

class LocalFiles : public ::testing::Test {
protected:
    fs::path dir =
        fs::temp_directory_path() / ("kestrani-localfiles-" + std::to_string(::getpid()));
    void SetUp() override {
        // Clears what a killed run with the same process id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
};

}  // namespace

// What the file is decides, never what it would do when opened: no case may block or run on.
TEST_F(LocalFiles, OnlyASmallRegularFileIsRead) {
    Write(dir / "good", "hello");
    // One byte over the limit of 100 that the test passes.
    Write(dir / "big", std::string(101, 'x'));
    // A plain open of a FIFO for reading waits for a writer, and there is none here.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The target is the readable file, so only being a link can be the reason for refusal.
    fs::create_symlink(dir / "good", dir / "link");
    fs::create_directories(dir / "folder");
    const struct {
        fs::path path;
        std::string error;
    } cases[] = {
        {dir / "good", ""},
        {dir / "big", "it is 101 bytes, more than the limit of 100"},
        {dir / "fifo", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {dir / "link", "it is a symbolic link"},
        {dir / "folder", "it is a folder"},
        {dir / "missing", "it cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts non-empty to prove that a refused file clears the output rather than leaving old
        // text in it.
        std::string text = "left over";
        EXPECT_EQ(ReadLocalFile(c.path.string(), 100, text), c.error);
        EXPECT_EQ(text, c.error.empty() ? "hello" : "");
    }
}

TEST_F(LocalFiles, ABadOsStateIsMovedAsideAndAGoodOneKept) {
    const fs::path state = dir / "os-state.json";
    EXPECT_EQ(CheckOsState(dir.string()), "") << "a fresh phone has none";
    Write(state, R"({"camera": "granted"})");
    EXPECT_EQ(CheckOsState(dir.string()), "");
    EXPECT_TRUE(fs::exists(state));

    // Each reason is only the start of the text expected after the opening bracket, so the huge
    // case does not depend on the limit in the message.
    const struct {
        const char* name;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"not JSON", [&] { Write(state, "{camera"); }, "it is not JSON"},
        {"no permission", [&] { Write(state, R"({"camera": "Maybe"})"); },
         "it holds no camera permission"},
        {"a FIFO", [&] { ::mkfifo(state.c_str(), 0600); }, "it is not a regular file"},
        {"a link", [&] { fs::create_symlink("/dev/zero", state); }, "it is a symbolic link"},
        {"huge", [&] { Write(state, std::string(100'000, ' ')); }, "it is 100000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file the previous case had moved aside, so the count below is of this case
        // alone. A link is removed itself, not its target.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        c.make();
        const std::string message = CheckOsState(dir.string());
        EXPECT_NE(message.find(std::string("os-state.json cannot be read (") + c.why),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("moved aside to"), std::string::npos) << message;
        // symlink_status does not follow links, so this asks whether the entry itself is gone,
        // whatever it pointed to.
        EXPECT_FALSE(fs::exists(fs::symlink_status(state)));
        size_t aside = 0;
        for (const auto& e : fs::directory_iterator(dir))
            aside += e.path().filename().string().rfind("os-state.json.corrupt-", 0) == 0;
        EXPECT_EQ(aside, 1u);
    }
}
