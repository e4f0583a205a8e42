/*
 * Checks how the desktop opens links and shares text, with lambdas in place of the system calls,
 * so that no browser starts and the real clipboard stays as it is.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/desktop/DesktopShareSheet.h"
#include "platform/desktop/DesktopUrlOpener.h"

namespace platform {
namespace {

TEST(DesktopUrlOpener, HandsOnlyWebPagesToTheSystem) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.kiteduel.game", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::vector<std::string> launched;
        DesktopUrlOpener opener([&](const std::string& url) {
            launched.push_back(url);
            return true;
        });
        engine::Log::Capture log;
        EXPECT_EQ(opener.Open(c.url), c.opened);
        EXPECT_EQ(launched.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(log.Contains("refused"), !c.opened);
    }
}

TEST(DesktopShareSheet, CopiesTheMessageAndSaysSo) {
    std::string clipboard;
    bool works = true;
    DesktopShareSheet sheet([&](const std::string& text) {
        if (works) clipboard = text;
        return works;
    });
    EXPECT_EQ(sheet.notice(), "");
    sheet.Share("Kite Duel", "https://host/page\n Free Download Now and Enjoy..");
    EXPECT_EQ(clipboard, "Kite Duel\nhttps://host/page\n Free Download Now and Enjoy..");
    EXPECT_EQ(sheet.notice(), "Link copied to the clipboard");
    // The lambda holds this flag by reference, so the next copy fails and the notice must change
    // instead of repeating the earlier success.
    works = false;
    sheet.Share("", "text");
    EXPECT_EQ(sheet.notice(), "Could not copy the link");
}

}  // namespace
}  // namespace platform
