#pragma once
// The system's share sheet: the files of a share payload offered to a few targets and Cancel.
// While it is up the app is in the background, as on a phone; the host draws it and answers it
// from the window or a script (Pick, Cancel). The payload's answer comes when the sheet closes,
// on the main thread at the start of the next frame: true when a target took the files, false
// when the user cancelled or the sheet could not show. Main thread only.
#include <functional>
#include <string>
#include <vector>

class SharePayload {
public:
    void AddFile(std::string path) { files_.push_back(std::move(path)); }
    void Commit(std::function<void(bool success)> done);

private:
    std::vector<std::string> files_;
};

class ShareSheet {
public:
    static const std::vector<std::string>& Targets();
    static bool Showing();
    // The files the sheet offers, while it shows.
    static const std::vector<std::string>& Files();
    // False when no sheet is up or the target is not one of Targets().
    static bool Pick(const std::string& target);
    static bool Cancel();
    // Sheets shown since the last Forget (tests).
    static int timesShown();
    static void Forget();
};
