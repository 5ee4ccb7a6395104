// The simulated phone's gallery and share sheet: a save copies into the gallery folder and
// answers in a later frame, never replaces an item it holds, and fails whole on a full disk;
// the share sheet puts the app in the background until a target or Cancel closes it, and
// answers then.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/engine/Behaviour.h"
#include "platform/os/FreeSpace.h"
#include "platform/os/Gallery.h"
#include "platform/os/OsTasks.h"
#include "platform/os/ShareSheet.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// Records the pause calls in order, so a test can check both how many came and which way they
// went.
class PauseProbe : public Behaviour {
public:
    std::vector<bool> pauses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    template <class V>
    void Fields(V&) {}
};

class PhoneOs : public EngineFixture {
protected:
    // The gallery folder is expected under this data path, so each save lands in the test's own
    // directory. Share sheet state is static and outlives a fixture, hence the reset here and
    // again at the end.
    PhoneOs() {
        engine->facts().persistentDataPath = dataDir().string();
        ShareSheet::Forget();
    }
    ~PhoneOs() override {
        // Waits for copying work first, so none is still running when the free-space override is
        // lifted.
        OsTasks::Finish();
        ShareSheet::Forget();
        FreeSpace::SetOverride(std::nullopt);
    }
    std::string File(const std::string& name, const std::string& text) {
        const fs::path path = dataDir() / "src" / name;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Commits, runs a frame and waits for the copying worker; none when no answer came.
    std::optional<bool> Save(const std::vector<std::string>& files) {
        GallerySave save;
        for (const auto& f : files) save.AddMediaFromPath(f);
        // Three outcomes stay distinct: true, false and no answer. Comparing the result with true
        // or false therefore also fails when the callback never ran.
        std::optional<bool> answer;
        save.Commit([&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << "the answer never comes inside the call";
        RunFrames(1);
        OsTasks::Finish();
        return answer;
    }
};

TEST_F(PhoneOs, TheGalleryKeepsEveryItemItHoldsWhateverTheFilesAreCalled) {
    const std::string first = File("a/clip.mp4", "first");
    ASSERT_EQ(Save({first}), true);
    EXPECT_TRUE(log.Contains("[OS] Gallery: saved clip.mp4"));
    // Another file of the same name, and the same file again.
    ASSERT_EQ(Save({File("b/clip.mp4", "second")}), true);
    // The source path is the same as in the first save, yet it counts as a new item and becomes
    // "clip (3).mp4".
    ASSERT_EQ(Save({first}), true);
    const fs::path gallery = Gallery::Folder();
    EXPECT_EQ(gallery, dataDir() / "Gallery") << "beside the OS's own state file";
    // The numbered names come first because a space sorts before a dot.
    EXPECT_EQ(Gallery::Items(),
              (std::vector<std::string>{"clip (2).mp4", "clip (3).mp4", "clip.mp4"}));
    EXPECT_EQ(Read(gallery / "clip.mp4"), "first");
    // The second file's text sits under the new name and the first item still reads "first", so
    // the clash renamed the newcomer.
    EXPECT_EQ(Read(gallery / "clip (2).mp4"), "second");
}

TEST_F(PhoneOs, ASaveThatCannotBeDoneAnswersFalseAndAddsNothing) {
    // Exactly 3 * 1024 * 1024 bytes, to set against the free megabytes below: 2 is too few and 3
    // just fits.
    const std::string photo = File("photo.png", std::string(3 * 1024 * 1024, 'x'));
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::optional<int64_t> freeMegabytes;
        const char* logged;
    };
    // The last two cases have 100 megabytes free, so space can't be their reason to fail. The
    // existing photo is listed before the missing file, so a save that copied as it went would
    // leave it in the gallery.
    const Case cases[] = {
        {"disk fuller than the file", {photo}, 2, "not enough free space"},
        {"one of two files missing",
         {photo, (dataDir() / "gone.png").string()},
         100,
         "no such file"},
        {"nothing added", {}, 100, "nothing to save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeSpace::SetOverride(c.freeMegabytes);
        // Without this, a message from an earlier case could satisfy the check below.
        log.Clear();
        EXPECT_EQ(Save(c.files), false);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(Gallery::Items().empty());
    }
    // The boundary: a save must pass when free space equals the file's size. It also shows that
    // the failed saves above don't block a later one.
    FreeSpace::SetOverride(3);
    EXPECT_EQ(Save({photo}), true) << "exactly enough room";
}

TEST_F(PhoneOs, TheShareSheetHoldsTheAppInTheBackgroundUntilItCloses) {
    PauseProbe* probe = Make<PauseProbe>();
    const std::string clip = File("clip.mp4", "video");
    struct Case {
        const char* name;
        // Each way of closing returns whether it took effect, and the test checks that.
        std::function<bool()> close;
        bool success;
        const char* logged;
    };
    const Case cases[] = {
        {"a target", [] { return ShareSheet::Pick("Mail"); }, true,
         "[OS] Share sheet: clip.mp4 shared with Mail"},
        {"cancel", [] { return ShareSheet::Cancel(); }, false, "[OS] Share sheet: cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one probe, so the calls from the previous case have to go.
        probe->pauses.clear();
        std::optional<bool> answer;
        SharePayload payload;
        payload.AddFile(clip);
        payload.Commit([&](bool ok) { answer = ok; });
        // Two frames with the sheet up, yet only one pause is expected below: it is sent on the
        // change and not repeated each frame.
        RunFrames(2);
        ASSERT_TRUE(ShareSheet::Showing());
        EXPECT_EQ(ShareSheet::Files(), std::vector<std::string>{clip});
        EXPECT_EQ(probe->pauses, std::vector<bool>{true});
        EXPECT_FALSE(answer) << "no answer while the sheet is up";
        // An unknown target is refused and leaves the sheet open, which is why the real close
        // after it can still return true.
        EXPECT_FALSE(ShareSheet::Pick("Carrier pigeon"));
        EXPECT_TRUE(c.close());
        EXPECT_FALSE(answer) << "the answer comes in the next frame";
        RunFrames(1);
        EXPECT_EQ(answer, c.success);
        // The resume arrives by the same frame as the answer.
        EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(ShareSheet::Showing());
    }
}

TEST_F(PhoneOs, ASheetThatCannotShowAnswersFalseAndLeavesTheAppInFront) {
    PauseProbe* probe = Make<PauseProbe>();
    const std::string clip = File("clip.mp4", "video");
    SharePayload first;
    first.AddFile(clip);
    // This sheet stays up, with no callback, while the next three payloads are tried.
    first.Commit({});
    RunFrames(1);
    std::vector<bool> answers;
    // The first file exists, so only the open sheet can make it fail. The missing file is tried
    // again later with no sheet up, where its absence is the only reason left.
    for (const std::string& file : {clip, (dataDir() / "missing.mp4").string()}) {
        SharePayload payload;
        payload.AddFile(file);
        payload.Commit([&](bool ok) { answers.push_back(ok); });
    }
    SharePayload empty;
    empty.Commit([&](bool ok) { answers.push_back(ok); });
    RunFrames(1);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}))
        << "one sheet at a time, and only of files that exist";
    // Refused payloads don't count as shown.
    EXPECT_EQ(ShareSheet::timesShown(), 1);
    EXPECT_TRUE(ShareSheet::Cancel());
    RunFrames(1);
    // Sets the shown count back to zero, so the zero expected below speaks for the missing file
    // alone.
    ShareSheet::Forget();
    answers.clear();
    SharePayload missing;
    missing.AddFile((dataDir() / "missing.mp4").string());
    missing.Commit([&](bool ok) { answers.push_back(ok); });
    RunFrames(1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(ShareSheet::timesShown(), 0);
    // The probe is never cleared in this test, so the list covers every payload from the start:
    // paused by the first sheet, resumed by its cancel.
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false})) << "only the one sheet paused it";
}

}  // namespace
