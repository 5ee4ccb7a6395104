// The storage service, in a child process, killed with SIGKILL at random moments while it
// saves, again and again: every start after a kill finds a readable data file with the first
// run's user id, and nothing was ever set aside as unreadable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "src/storage/LocalStorageManager.h"

namespace fs = std::filesystem;

namespace {
struct Started {
    pid_t pid = -1;
    std::string userId;  // from its "ready" line; empty when it never got ready
};

// The child: the app's storage service loads (or makes) the data file, saves it as every
// launch does, says "ready USERID", then changes and saves the record until it is killed.
[[noreturn]] void SaveLoop(const fs::path& dataDir, int out) {
    ManualClock clock;
    Engine engine(clock);
    engine.facts().persistentDataPath = dataDir.string();
    auto* storage = Vexo::Storage::LocalStorageManager::Instance();
    auto& record = storage->ExperienceData();
    if (!storage->Save()) _exit(1);
    const std::string ready = "ready " + record.UserId + "\n";
    if (write(out, ready.data(), ready.size()) != static_cast<ssize_t>(ready.size())) _exit(1);
    for (unsigned n = 0;; ++n) {
        record.IsTutorialComplete = n % 2 == 0;
        record.settingsData.sound = n % 3 != 0;
        if (!storage->Save()) _exit(1);
    }
}

// Forks the save loop and waits for it to have loaded and saved the data file. A fork, not a
// new program, so two hundred starts take seconds even in a sanitized build.
Started StartSaveLoop(const fs::path& dataDir) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        Debug::SetLogEnabled(false);
        SaveLoop(dataDir, out[1]);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    Started started{pid, ""};
    if (line.rfind("ready ", 0) == 0) started.userId = line.substr(6);
    return started;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(KillDuringSave, EveryStartFindsTheSameUserId) {
    const fs::path dir =
        fs::temp_directory_path() / ("kestrani-killsave-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> microseconds(0, 4000);

    std::string firstId;
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Started loop = StartSaveLoop(dir);
        ASSERT_GT(loop.pid, 0);
        // A moment somewhere in the middle of one of the saves.
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
        kill(loop.pid, SIGKILL);
        int status = 0;
        waitpid(loop.pid, &status, 0);

        ASSERT_FALSE(loop.userId.empty()) << "the save loop never got ready";
        if (run == 0) firstId = loop.userId;
        EXPECT_EQ(loop.userId, firstId) << "a start lost the stored user id";

        std::string error;
        const Json stored = ParseJson(ReadText(dir / "data.json"), error);
        ASSERT_EQ(error, "") << "data.json is unreadable after a kill";
        ASSERT_TRUE(stored.contains("UserId") && stored["UserId"].is_string());
        EXPECT_EQ(stored["UserId"].get<std::string>(), firstId);
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "data.json" || name.rfind("data.json.tmp", 0) == 0)
                << "unexpected " << name << ": a start found the file unreadable";
        }
    }
    fs::remove_all(dir);
}
