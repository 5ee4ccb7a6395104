/*
 * Models a single share sheet shared by the whole process. Commit validates the files and opens
 * it, then Pick or Cancel ends it through Close with true or false. Outcomes, refusals included,
 * are posted through OsTasks, so the callback does not run inside the call that caused it.
 */
#include "platform/os/ShareSheet.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/Debug.h"
#include "platform/os/OsTasks.h"

namespace {

struct SheetState {
    bool showing = false;
    std::vector<std::string> files;
    std::function<void(bool)> done;
    int shown = 0;
};

SheetState& State() {
    static SheetState state;
    return state;
}

void Answer(std::function<void(bool)> done, bool success) {
    OsTasks::Post([done = std::move(done), success] {
        if (done) done(success);
    });
}

// Clears the file list, so callers that log the names must do so first.
void Close(bool success) {
    SheetState& s = State();
    s.showing = false;
    s.files.clear();
    OsTasks::SendAppToBackground(false);
    Answer(std::move(s.done), success);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    s.done = nullptr;
}

std::string Names(const std::vector<std::string>& files) {
    std::string names;
    // "/a/b.png" and "/c/d.mp4" give "b.png, d.mp4".
    for (const auto& f : files)
        names += (names.empty() ? "" : ", ") + std::filesystem::path(f).filename().string();
    return names;
}

}  // namespace

void SharePayload::Commit(std::function<void(bool success)> done) {
    SheetState& s = State();
    // Moves the callback away, so each use has to return straight after.
    auto refuse = [&](const std::string& why) {
        Debug::LogWarning("[OS] Share sheet: " + why);
        Answer(std::move(done), false);
    };
    // The sheet already up keeps its own files and callback.
    if (s.showing) return refuse("already showing");
    if (files_.empty()) return refuse("nothing to share");
    for (const auto& f : files_) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(f, ec)) return refuse("no such file " + f);
    }
    s.showing = true;
    s.files = files_;
    s.done = std::move(done);
    ++s.shown;
    std::string targets;
    for (const auto& t : ShareSheet::Targets()) targets += t + " / ";
    Debug::Log("[OS] Share sheet for " + Names(s.files) + ": " + targets + "Cancel");
    OsTasks::SendAppToBackground(true);
}

const std::vector<std::string>& ShareSheet::Targets() {
    static const std::vector<std::string> targets = {"Messages", "Mail", "Files"};
    return targets;
}

bool ShareSheet::Showing() {
    return State().showing;
}

const std::vector<std::string>& ShareSheet::Files() {
    return State().files;
}

bool ShareSheet::Pick(const std::string& target) {
    const auto& targets = Targets();
    // An unknown target leaves the sheet open and its callback waiting.
    if (!Showing() || std::find(targets.begin(), targets.end(), target) == targets.end())
        return false;
    Debug::Log("[OS] Share sheet: " + Names(State().files) + " shared with " + target);
    Close(true);
    return true;
}

bool ShareSheet::Cancel() {
    if (!Showing()) return false;
    Debug::Log("[OS] Share sheet: cancelled");
    Close(false);
    return true;
}

int ShareSheet::timesShown() {
    return State().shown;
}

void ShareSheet::Forget() {
    // Also resets the shown count and drops a waiting callback without calling it.
    State() = SheetState{};
}
