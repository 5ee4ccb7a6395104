/*
 * Opens web pages for the app. OpenURL records the address, checks it with IsWebAddress, and
 * passes it to the installed opener or, when there is none, to xdg-open in a child process. The
 * record and the opener share one static state that has no lock.
 */
#include "platform/os/OS.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/engine/Debug.h"

extern char** environ;

namespace {

struct OsState {
    std::vector<std::string> opened;
    OS::UrlOpener opener;
};

OsState& State() {
    static OsState state;
    return state;
}

// The address goes to xdg-open as its own argument, never through a shell.
bool OpenWithSystemBrowser(const std::string& url) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Either an X11 or a Wayland display will do; a variable set to nothing counts as unset.
    if ((!display || !*display) && (!wayland || !*wayland)) {
        Debug::LogWarning("No desktop session to open " + url + " in.");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output is dropped so that it does not mix with the app's own.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // argv needs writable strings, hence the local copies.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Zero says that the child was started, not that a page was shown.
    if (rc != 0) {
        Debug::LogError("Cannot start xdg-open for " + url);
        return false;
    }
    // Reap it off the main thread; xdg-open returns once the browser has the page.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace

bool OS::IsWebAddress(const std::string& url) {
    auto starts = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    size_t schemeLength = starts("https://") ? 8 : starts("http://") ? 7 : 0;
    if (schemeLength == 0 || url.size() == schemeLength) return false;
    // Read as unsigned, since with a signed char the UTF-8 bytes above 0x7f would be negative and
    // count as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool OS::OpenURL(const std::string& url) {
    OsState& state = State();
    state.opened.push_back(url);
    if (!IsWebAddress(url)) {
        Debug::LogError("Refusing to open '" + url + "': only http and https pages are opened.");
        return false;
    }
    return state.opener ? state.opener(url) : OpenWithSystemBrowser(url);
}

const std::vector<std::string>& OS::openedUrls() {
    return State().opened;
}

void OS::ClearOpenedUrls() {
    State().opened.clear();
}

OS::UrlOpener OS::SetUrlOpener(UrlOpener opener) {
    // Moved out before the new one goes in, so the caller can put it back later.
    UrlOpener previous = std::move(State().opener);
    State().opener = std::move(opener);
    return previous;
}
