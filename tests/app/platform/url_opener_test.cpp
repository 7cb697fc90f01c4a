/*
 * Opens a table of URLs through a launcher that records instead of starting a browser, then
 * compares the answer, the launches and the log lines.
 */
#include "platform/url_opener.h"

#include "support/app_log_capture.h"
#include "support/task_runner.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UrlOpener::setLauncher([this](const QUrl& url) {
            launched.append(url.toString());
            // The URL is recorded before the throw, so `launched` also holds an attempt that
            // failed.
            if (throwing)
                throw std::runtime_error("no browser");
            return true;
        });
    }
    // The launcher is static and captures this fixture, so it has to be taken out before the
    // fixture is destroyed.
    void TearDown() override { UrlOpener::setLauncher({}); }

    AppLogCapture log;
    QStringList launched;
    bool throwing = false;
};

TEST_F(UrlOpenerTest, OpensWebAndMailLinksOnly)
{
    struct Case {
        const char* url;
        bool opens;
        // Null means that the case must add no log line.
        const char* logged;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true, nullptr},
        {"http://192.168.1.20:6789/healthz", true, nullptr},
        {"mailto:a@b.c", true, nullptr},
        {"file:///etc/passwd", false, "[warn] [url] refusing to open a URL of scheme file: \"file:///etc/passwd\""},
        {"quorbel-helper://run", false, "[warn] [url] refusing to open a URL of scheme quorbel-helper: \"quorbel-helper://run\""},
        {"example.com/page", false, "[warn] [url] refusing to open a non-absolute URL: \"example.com/page\""},
        {"https:/no-host", false, "[warn] [url] refusing to open a non-absolute URL: \"https:/no-host\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        // One log spans all the cases, so each compares with the line count from just before its
        // own call.
        const QStringList before = log.lines();
        EXPECT_EQ(TestSupport::run(UrlOpener::open(QString::fromUtf8(c.url))), c.opens);
        EXPECT_EQ(launched.size(), c.opens ? 1 : 0);
        const QStringList after = log.lines();
        if (c.logged) {
            ASSERT_EQ(after.size(), before.size() + 1);
            EXPECT_EQ(after.last(), QString::fromUtf8(c.logged));
        } else {
            EXPECT_EQ(after.size(), before.size());
        }
    }
}

TEST_F(UrlOpenerTest, AFailingLauncherIsLoggedAndAnswersFalse)
{
    // The exception must not reach the caller: `open` answers false, and the text "no browser"
    // ends up in the log line.
    throwing = true;
    EXPECT_FALSE(TestSupport::run(UrlOpener::open(QStringLiteral("https://example.com"))));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "[warn] [url] launch failed for \"https://example.com\" no browser")});
}

}  // namespace
