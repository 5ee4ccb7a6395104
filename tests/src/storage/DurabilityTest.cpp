/*
 * Checks that a save which fails at some step leaves the earlier data file whole, and that an
 * unusable data file is moved aside instead of being lost. Subclasses of FileSystemCalls carry out
 * the real calls but break one step or write in small pieces. They are passed straight to
 * WriteFileDurably or set as the manager's fileSystem. The tests then look at the data file, at
 * data.json.tmp beside it, where new content is prepared, and at the log.
 */
#include <sys/stat.h>

#include <cerrno>

#include "src/storage/DurableFile.h"
#include "tests/src/storage/StorageFixture.h"

using namespace Vexo::Storage;
namespace fs = std::filesystem;

namespace {

// CaseName uses these values as indexes into its list of names, so both must keep the same order.
enum class Step { Open, Write, Sync, Close, Rename };
enum class Fault {
    Error,  // the call reports an error
    Crash,  // the process dies inside the call: nothing after it runs
};

// Not derived from std::exception, so a handler for ordinary errors does not catch it and the
// simulated crash reaches the test.
struct Crashed {};

using Durability = StorageFixture;

// Real calls, except that one step fails; a failing write first writes half of its bytes, as a
// filling disk does.
class FaultyCalls : public FileSystemCalls {
public:
    FaultyCalls(Step step, Fault fault) : step_(step), fault_(fault) {}
    // After a simulated crash or a failed close, the descriptor is still open. It is closed with
    // the system call, because this class's own Close could fail again or throw from the
    // destructor.
    ~FaultyCalls() override {
        if (openFd_ >= 0) ::close(openFd_);
    }

    int Open(const char* path, int flags, mode_t mode) override {
        if (Hit(Step::Open, EACCES)) return -1;
        return openFd_ = FileSystemCalls::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        // The half write comes before the fault check, so the bytes are on disk in both modes. Of
        // 5000 bytes, 2500 are written before the error or the crash.
        if (step_ == Step::Write) FileSystemCalls::Write(fd, data, size / 2);
        if (Hit(Step::Write, ENOSPC)) return -1;
        return FileSystemCalls::Write(fd, data, size);
    }
    int Sync(int fd) override { return Hit(Step::Sync, EIO) ? -1 : FileSystemCalls::Sync(fd); }
    int Close(int fd) override {
        // openFd_ is kept here, since the real close did not run and the destructor still has to
        // do it.
        if (Hit(Step::Close, EIO)) return -1;
        // Cleared so that the destructor does not close the same number a second time, when it
        // might already belong to another file.
        openFd_ = -1;
        return FileSystemCalls::Close(fd);
    }
    int Rename(const char* from, const char* to) override {
        return Hit(Step::Rename, EXDEV) ? -1 : FileSystemCalls::Rename(from, to);
    }

private:
    // Decides whether the current call is the one to break. Other steps get false and go ahead;
    // the chosen one either throws or sets errno and returns true, after which the caller returns
    // -1 as the system call would.
    bool Hit(Step step, int error) {
        if (step != step_) return false;
        if (fault_ == Fault::Crash) throw Crashed{};
        errno = error;
        return true;
    }
    Step step_;
    Fault fault_;
    int openFd_ = -1;
};

struct FaultCase {
    Step step;
    Fault fault;
};

// Builds names such as WriteCrash. GoogleTest needs them unique and free of spaces and
// punctuation.
std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
    static const char* const steps[] = {"Open", "Write", "Sync", "Close", "Rename"};
    return std::string(steps[static_cast<int>(info.param.step)]) +
           (info.param.fault == Fault::Crash ? "Crash" : "Error");
}

class InterruptedSave : public StorageFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(InterruptedSave, LeavesTheOldCompleteFile) {
    // Old and new text differ in both letter and length, 4000 against 5000, so a partly
    // overwritten or cut file cannot pass for the old one.
    const std::string oldText(4000, 'o');
    WriteDataFile(oldText);
    FaultyCalls calls(GetParam().step, GetParam().fault);
    std::string error;
    // An error comes back as text and a crash as an exception. Both end in a non-empty error, so
    // the checks below serve both.
    try {
        error = WriteFileDurably(DataFile(), std::string(5000, 'n'), calls);
    } catch (const Crashed&) {
        error = "crashed";
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadDataFile(), oldText);
    // A reported failure cleans up after itself; a crash may leave the temporary file behind.
    if (GetParam().fault == Fault::Error) {
        EXPECT_FALSE(fs::exists(dataDir() / "data.json.tmp"));
    }
}

// Five steps with two faults each give ten cases.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, InterruptedSave,
    ::testing::Values(FaultCase{Step::Open, Fault::Error}, FaultCase{Step::Write, Fault::Error},
                      FaultCase{Step::Sync, Fault::Error}, FaultCase{Step::Close, Fault::Error},
                      FaultCase{Step::Rename, Fault::Error}, FaultCase{Step::Open, Fault::Crash},
                      FaultCase{Step::Write, Fault::Crash}, FaultCase{Step::Sync, Fault::Crash},
                      FaultCase{Step::Close, Fault::Crash}, FaultCase{Step::Rename, Fault::Crash}),
    CaseName);

// The kernel may take fewer bytes than asked; the rest must still go out.
class TrickleCalls : public FileSystemCalls {
public:
    // At most 7 bytes go out per call and the true count is returned. The 1000 bytes below
    // therefore take 143 calls: 142 of 7 bytes and a last one of 6.
    ssize_t Write(int fd, const void* data, size_t size) override {
        return FileSystemCalls::Write(fd, data, size > 7 ? 7 : size);
    }
};

TEST_F(Durability, ShortWritesStillReplaceTheWholeFile) {
    WriteDataFile("old");
    TrickleCalls calls;
    const std::string text(1000, 'x');
    // An empty string means success; otherwise the result holds the error text.
    EXPECT_EQ(WriteFileDurably(DataFile(), text, calls), "");
    EXPECT_EQ(ReadDataFile(), text);
    EXPECT_FALSE(fs::exists(dataDir() / "data.json.tmp"));
}

TEST_F(Durability, AFailedSaveKeepsTheOldFileAndTheRecordInMemory) {
    WriteDataFile(R"({"UserId":"first"})");
    LocalStorageManager* storage = Wake();
    // This change exists only in memory, so it shows whether a failed save throws away or rolls
    // back the record.
    storage->ExperienceData().IsTutorialComplete = true;
    // Something the app cannot write over sits where the temporary file goes.
    fs::create_directory(dataDir() / "data.json.tmp");

    EXPECT_FALSE(storage->Save());
    EXPECT_TRUE(log.Contains("[LocalStorageManager] Could not save"));
    EXPECT_EQ(ReadDataFile(), R"({"UserId":"first"})");
    EXPECT_TRUE(storage->ExperienceData().IsTutorialComplete);

    // With the obstacle gone, a plain second Save is enough; the change does not have to be made
    // again.
    fs::remove(dataDir() / "data.json.tmp");
    ASSERT_TRUE(storage->Save());
    EXPECT_NE(ReadDataFile().find(R"("IsTutorialComplete":true,"UserId":"first")"),
              std::string::npos);
}

// What sits at the path of data.json when the app starts.
enum class Standing { File, Folder, Fifo, Link };

struct DamagedCase {
    const char* name;
    // Not used for a folder or a fifo, which have no text of their own here.
    const char* text;  // the file's bytes, or the link's target's
    Standing standing = Standing::File;
};

class DamagedFile : public StorageFixture, public ::testing::WithParamInterface<DamagedCase> {
protected:
    // Looks for the fixed start of the name, because the part after it differs from one run to the
    // next.
    std::vector<fs::path> SetAside() const {
        std::vector<fs::path> found;
        for (auto& entry : fs::directory_iterator(dataDir()))
            if (entry.path().filename().string().starts_with("data.json.corrupt-"))
                found.push_back(entry.path());
        return found;
    }
};

TEST_P(DamagedFile, IsKeptAsideAndTheAppStartsWithDefaults) {
    const fs::path target = dataDir() / "elsewhere.json";
    switch (GetParam().standing) {
        case Standing::File:
            WriteDataFile(GetParam().text);
            break;
        case Standing::Folder:
            fs::create_directory(DataFile());
            break;
        // Opening it to read would wait for a writer forever.
        case Standing::Fifo:
            ASSERT_EQ(::mkfifo(DataFile().c_str(), 0600), 0);
            break;
        case Standing::Link:
            // The target holds a valid record, so it is the link itself that makes the data file
            // unusable, not its content.
            WriteFile(target, GetParam().text);
            fs::create_symlink(target, DataFile());
            break;
    }
    LocalStorageManager* storage = Wake();

    EXPECT_TRUE(log.Contains("[LocalStorageManager] " + storage->FilePath() + " is unusable ("));
    const auto aside = SetAside();
    // Stops here on a wrong count, because aside[0] is read next.
    ASSERT_EQ(aside.size(), 1u);
    // Only a regular file is read back; reading the moved fifo would block just as the original
    // would.
    if (GetParam().standing == Standing::File) {
        EXPECT_EQ(ReadFile(aside[0]), GetParam().text);
    }
    // The link is what gets moved. The file it points to must stay in place with its content.
    if (GetParam().standing == Standing::Link) {
        EXPECT_EQ(ReadFile(target), GetParam().text);
    }
    // The defaults, with their new user id, are not written at load, so the path stays empty until
    // the next save.
    EXPECT_FALSE(fs::exists(DataFile()));
    EXPECT_FALSE(storage->ExperienceData().UserId.empty());
    EXPECT_EQ(storage->ExperienceData().experience1.experienceActions.size(), 7u);

    ASSERT_TRUE(storage->Save());
    std::string error;
    EXPECT_TRUE(ParseJson(ReadDataFile(), error).is_object()) << error;
    // The save over the empty path must not set a second file aside.
    EXPECT_EQ(SetAside().size(), 1u);
}

// The number 1e400 is valid JSON but beyond the range of a double. The binary text is split after
// \x7f because a hex escape takes in every hex digit that follows, and the E of ELF is one.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFile,
    ::testing::Values(DamagedCase{"truncated", R"({"experience1":{"isDown)"},
                      DamagedCase{"empty", ""}, DamagedCase{"notAnObject", "[1,2,3]"},
                      DamagedCase{"binary",
                                  "\x7f"
                                  "ELF\x01\x02"},
                      DamagedCase{"numberBeyondADouble", R"({"UserId":"k","x":1e400})"},
                      DamagedCase{"folder", "", Standing::Folder},
                      DamagedCase{"fifo", "", Standing::Fifo},
                      DamagedCase{"link", R"({"UserId":"k"})", Standing::Link}),
    [](const auto& info) { return std::string(info.param.name); });

// When even moving it aside fails, the damaged file must survive the saves that follow.
TEST_F(Durability, ADamagedFileThatCannotBeMovedIsNeverWrittenOver) {
    WriteDataFile("not json");
    FaultyCalls noRename(Step::Rename, Fault::Error);
    GameObject* go = GameObject::Create("LocalStorageManager");
    // Kept inactive so that fileSystem is set before the manager wakes and loads. Wake would load
    // with the real calls, and the move would succeed.
    go->SetActive(false);
    auto* storage = go->AddComponent<LocalStorageManager>();
    storage->fileSystem = &noRename;
    go->SetActive(true);

    EXPECT_FALSE(storage->Save());
    EXPECT_EQ(ReadDataFile(), "not json");

    // Renames work again, so the save goes through. It also keeps the manager from holding a
    // pointer to noRename, which dies with this test body.
    storage->fileSystem = &FileSystemCalls::System();
    ASSERT_TRUE(storage->Save());
    EXPECT_NE(ReadDataFile(), "not json");
}

}  // namespace

// A link planted at the temporary name must not make the save write through it.
TEST_F(Durability, ASaveNeverWritesThroughWhatSitsAtTheTemporaryName) {
    WriteDataFile(R"({"UserId":"first"})");
    LocalStorageManager* storage = Wake();
    const fs::path victim = dataDir() / "victim.txt";
    WriteFile(victim, "precious");
    fs::create_symlink(victim, dataDir() / "data.json.tmp");

    // The link must not stop the save either: it is cleared away, not followed.
    ASSERT_TRUE(storage->Save());
    EXPECT_EQ(ReadFile(victim), "precious");
    // Had the link itself been renamed into place, the data file would now be a link to the
    // victim.
    EXPECT_FALSE(fs::is_symlink(DataFile()));
    EXPECT_NE(ReadDataFile().find(R"("UserId":"first")"), std::string::npos);
    // exists follows links and reports false for one whose target is gone, so the link itself
    // needs the second check.
    EXPECT_FALSE(fs::exists(dataDir() / "data.json.tmp") ||
                 fs::is_symlink(dataDir() / "data.json.tmp"));
}

TEST_F(Durability, AnUnfinishedSaveLeftByACrashIsRemovedAtStart) {
    WriteDataFile(R"({"UserId":"first"})");
    // Half a record, as a crash in the middle of a write leaves it. It must neither be loaded nor
    // replace the complete file.
    WriteFile(dataDir() / "data.json.tmp", R"({"UserId":"hal)");
    LocalStorageManager* storage = Wake();
    EXPECT_FALSE(fs::exists(dataDir() / "data.json.tmp"));
    EXPECT_EQ(storage->ExperienceData().UserId, "first");
    EXPECT_EQ(ReadDataFile(), R"({"UserId":"first"})");
}

// The first save of an installation has no earlier file to fall back on, and says so.
TEST_F(Durability, AFailedFirstSaveDoesNotClaimAnEarlierFileWasKept) {
    LocalStorageManager* storage = Wake();
    FaultyCalls full(Step::Write, Fault::Error);
    storage->fileSystem = &full;
    EXPECT_FALSE(storage->Save());
    storage->fileSystem = &FileSystemCalls::System();
    EXPECT_TRUE(log.Contains("Could not save"));
    // The log keeps its earlier lines, so this must be checked before the second failure below
    // adds the message.
    EXPECT_FALSE(log.Contains("The previous file is kept"));
    EXPECT_FALSE(fs::exists(DataFile()));

    // The file appears after the manager has loaded, so the message has to follow what is on disk
    // at the time of the save.
    WriteDataFile(R"({"UserId":"first"})");
    storage->fileSystem = &full;
    EXPECT_FALSE(storage->Save());
    storage->fileSystem = &FileSystemCalls::System();
    EXPECT_TRUE(log.Contains("The previous file is kept"));
}
