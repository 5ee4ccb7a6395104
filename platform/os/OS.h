#pragma once
// The phone OS services the app asks for by name. For now: opening a web page in the system
// browser. Every request is recorded (tests read the list); where it goes is a replaceable
// opener, by default the desktop's xdg-open. Main thread only.
#include <functional>
#include <string>
#include <vector>

class OS {
public:
    // Opens an http or https page. Other schemes and malformed addresses are refused with a
    // logged error and false; nothing is started for them.
    static bool OpenURL(const std::string& url);

    // Every address passed to OpenURL, oldest first, accepted or not.
    static const std::vector<std::string>& openedUrls();
    static void ClearOpenedUrls();

    // Receives each accepted address; returns whether it could be opened. None restores the
    // system opener. Returns the previous opener (none when it was the system's).
    using UrlOpener = std::function<bool(const std::string& url)>;
    static UrlOpener SetUrlOpener(UrlOpener opener);

    // True for an absolute http(s) address without spaces or control characters.
    static bool IsWebAddress(const std::string& url);
};
