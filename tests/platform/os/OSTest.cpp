/*
 * Feeds a table of addresses to OS::OpenURL and checks that just the complete http and https ones
 * reach the opener. A recording opener replaces the real one, so each row can compare the result,
 * what was handed over and whether a refusal was logged.
 */
#include <gtest/gtest.h>

#include "platform/engine/Debug.h"
#include "platform/os/OS.h"

namespace {
class OpenUrl : public ::testing::Test {
protected:
    OpenUrl() {
        Debug::SetLogEnabled(true);
        // The lambda captures this, so it must not stay installed once the fixture is gone; the
        // opener returned here is kept for the destructor to put back.
        previous = OS::SetUrlOpener([this](const std::string& url) {
            handed.push_back(url);
            return true;
        });
        OS::ClearOpenedUrls();
    }
    ~OpenUrl() override {
        OS::SetUrlOpener(previous);
        OS::ClearOpenedUrls();
    }
    OS::UrlOpener previous;
    std::vector<std::string> handed;
    LogCapture log;
};
}  // namespace

TEST_F(OpenUrl, OnlyWebPagesReachTheBrowser) {
    struct Row {
        const char* url;
        bool opened;
    };
    const Row rows[] = {{"https://pages.test/privacy?lang=en#top", true},
                        {"http://127.0.0.1:8600/terms", true},
                        {"https://", false},
                        {"file:///etc/passwd", false},
                        {"--help", false},
                        {"javascript:alert(1)", false},
                        {"https://pages.test/a b", false},
                        {"https://pages.test/\n--new-window", false},
                        {"", false}};
    for (const Row& row : rows) {
        handed.clear();
        log.Clear();
        EXPECT_EQ(OS::OpenURL(row.url), row.opened) << row.url;
        EXPECT_EQ(handed.size(), row.opened ? 1u : 0u) << row.url;
        if (row.opened) {
            EXPECT_EQ(handed[0], row.url);
        }
        EXPECT_EQ(log.Contains("Refusing to open"), !row.opened) << row.url;
    }
    // The list is not cleared between rows, so all nine requests count, the seven refused ones
    // included.
    EXPECT_EQ(OS::openedUrls().size(), std::size(rows));  // every request is recorded
}
