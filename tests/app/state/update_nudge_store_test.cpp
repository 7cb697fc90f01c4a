/*
 * Checks when the update nudge is shown and what it holds. Each reply replaces the stored update
 * and notice together and notifies, so an unusable reply also wipes what an earlier one left.
 * Either an update or a notice is enough to show the nudge, but a dismissal outranks both while
 * later replies are still stored. Warnings are logged once per run, so that repeated checks do not
 * fill the log.
 */
#include "state/update_nudge_store.h"

#include "models/engine/update_check_reply.h"
#include "support/app_log_capture.h"
#include "support/parsed_json.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

UpdateCheckReply replyOf(std::string_view text)
{
    // Named so that the parsed text stays alive while the reply is decoded from it.
    const TestSupport::ParsedJson json(text);
    return UpdateCheckReply::fromJson(json.object());
}

// Keeps the lines containing the store's tag, in order, so that size and front speak of this
// store's messages alone.
QStringList nudgeWarnings(AppLogCapture& log)
{
    return log.lines().filter(QStringLiteral("[update-nudge]"));
}

TEST(UpdateNudgeStore, ABehindVerdictWithUnreadableVersionsKeepsOnlyTheNoticeAndLogsOncePerRun)
{
    AppLogCapture log;
    UpdateNudgeStore store;
    QSignalSpy changes(&store, &ChangeNotifier::changed);
    // "soon" is not a version, so there is no update to offer, although the verdict says behind.
    // The notice is padded with spaces to show that it is trimmed.
    const std::string_view unreadable =
        R"({"status":"success","verdict":"behind","current":"1.2.3","latest":"soon","notice":"  Big release  "})";

    store.ingestReply(replyOf(unreadable));
    EXPECT_EQ(store.result(), std::nullopt) << "no update without both versions";
    EXPECT_EQ(store.notice(), QStringLiteral("Big release"));
    EXPECT_TRUE(store.shouldShow()) << "the notice alone still shows";
    ASSERT_EQ(nudgeWarnings(log).size(), 1);
    EXPECT_TRUE(nudgeWarnings(log).front().startsWith(
        QStringLiteral("[warn] [update-nudge] behind verdict with unparseable versions: ")));
    EXPECT_TRUE(nudgeWarnings(log).front().contains(QStringLiteral(" — nudge stays hidden")));

    store.ingestReply(replyOf(unreadable));
    EXPECT_EQ(nudgeWarnings(log).size(), 1) << "a second such reply logs nothing more";
    EXPECT_EQ(changes.count(), 2) << "every reply notifies";

    // Both versions are readable here; the error status alone makes the reply unusable.
    store.ingestReply(replyOf(R"({"status":"error","verdict":"behind","current":"1.2.3","latest":"1.3.0"})"));
    EXPECT_EQ(store.result(), std::nullopt);
    EXPECT_EQ(store.notice(), std::nullopt) << "an unusable reply clears the notice too";
    EXPECT_FALSE(store.shouldShow());
    EXPECT_EQ(nudgeWarnings(log).size(), 1) << "one warning per run, whatever made the reply unusable";
}

TEST(UpdateNudgeStore, AnErrorReplyClearsAnEarlierUpdateAndItsNotice)
{
    UpdateNudgeStore store;
    store.ingestReply(replyOf(
        R"({"status":"success","verdict":"behind","current":"1.2.3","latest":"1.3.0","release_url":"https://example.com/get","notice":"New"})"));
    ASSERT_TRUE(store.result().has_value());
    EXPECT_EQ(store.result()->latest, AppVersion(1, 3, 0));
    EXPECT_EQ(store.result()->releaseUrl, QStringLiteral("https://example.com/get"));
    EXPECT_TRUE(store.shouldShow());

    // This reply carries neither verdict nor versions, and the earlier update must still not
    // survive it.
    store.ingestReply(replyOf(R"({"status":"error","message":"offline"})"));
    EXPECT_EQ(store.result(), std::nullopt);
    EXPECT_EQ(store.notice(), std::nullopt);
    EXPECT_FALSE(store.shouldShow());
}

TEST(UpdateNudgeStore, ADismissedNudgeStaysHiddenWhileLaterRepliesAreStillStored)
{
    UpdateNudgeStore store;
    QSignalSpy changes(&store, &ChangeNotifier::changed);
    const std::string_view behind = R"({"status":"success","verdict":"behind","current":"1.2.3","latest":"1.3.0"})";
    store.ingestReply(replyOf(behind));
    ASSERT_TRUE(store.shouldShow());

    store.dismiss();
    store.dismiss();
    EXPECT_TRUE(store.dismissed());
    EXPECT_EQ(changes.count(), 2) << "the first dismissal notifies, a second does nothing";

    // A newer version does not bring a dismissed nudge back: 1.4.0 replaces 1.3.0 in the result,
    // yet the nudge stays hidden.
    store.ingestReply(replyOf(R"({"status":"success","verdict":"behind","current":"1.2.3","latest":"1.4.0"})"));
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(store.result()->latest, AppVersion(1, 4, 0)) << "the new reply is stored";
    EXPECT_FALSE(store.shouldShow());
}

struct AddressCase {
    const char* name;
    const char* releaseUrl;
    // Absent when the address must be dropped; the update itself is kept either way.
    std::optional<QString> kept;
};

// An address needs the http or https scheme and a host. The relative row has no scheme, the
// no_host row has nothing between the slashes, and the file and smb rows have another scheme.
TEST(UpdateNudgeStore, KeepsOnlyAnAbsoluteWebReleaseAddressAndLogsTheFirstDroppedOne)
{
    const std::vector<AddressCase> cases{
        {"https", "https://example.com/releases/1.3.0", QStringLiteral("https://example.com/releases/1.3.0")},
        {"http", "http://192.168.1.5:8080/get", QStringLiteral("http://192.168.1.5:8080/get")},
        {"file", "file:///x", std::nullopt},
        {"relative", "/releases/1.3.0", std::nullopt},
        {"no_host", "https:///get", std::nullopt},
        {"other_scheme", "smb://host/share", std::nullopt},
    };
    AppLogCapture log;
    // One store takes all the rows in turn. Four addresses are dropped, but a single line is
    // logged, and it names the file row because that comes first; reordering the rows would change
    // the expected text.
    UpdateNudgeStore store;
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = std::string(R"({"status":"success","verdict":"behind","current":"1.2.3","latest":"1.3.0","release_url":")")
                                  + c.releaseUrl + R"("})";
        store.ingestReply(replyOf(reply));
        ASSERT_TRUE(store.result().has_value()) << "the update itself stays";
        EXPECT_EQ(store.result()->releaseUrl, c.kept);
    }
    const QStringList dropped = log.lines().filter(QStringLiteral("release address dropped"));
    ASSERT_EQ(dropped.size(), 1) << "logged once per run";
    EXPECT_EQ(dropped.front(),
              QStringLiteral("[warn] [update-nudge] release address dropped: not an absolute http(s) address file:///x"));
}

}  // namespace
