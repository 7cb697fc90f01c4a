/*
 * Checks how the logger opens, rotates and retires session files, and what it stamps on the rows
 * it writes. Initializing opens a session for the sentinel account; a change in the bound account
 * store then closes that file and starts another, and pendingSinks() lists the files still offered
 * to the sync, oldest first with the live one last. Writes are queued, so tests read a file
 * through rowsOf(), which waits for them. Row 0 of a session file is its header, so row counts are
 * one higher than the number of records.
 */
#include "services/app_log/app_logger.h"

#include "platform/virtual_clock.h"
#include "services/app_log/app_log_sink.h"
#include "services/discovery/host_identity.h"
#include "services/identity/install_identity.h"
#include "state/change_notifier.h"
#include "support/debug_console_capture.h"
#include "support/json_lines.h"
#include "support/task_runner.h"
#include "utils/app_log.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <nlohmann/json.hpp>

namespace {

using TestSupport::readJsonLines;

const QString kLoggerInstallId = QStringLiteral("a1111111-1111-4111-8111-111111111111");
const QString kSentinel = QStringLiteral("a0000000-0000-0000-0000-000000000000");

// Stands in for the account store: the logger listens to it as a notifier and reads the user id
// through the callback given in bindStore().
class FakeAccountStore final : public ChangeNotifier {
public:
    void signIn(std::optional<QString> userId)
    {
        // The id is set before the notice goes out, because a listener reads it back during the
        // call.
        this->userId = std::move(userId);
        notifyChanged();
    }
    std::optional<QString> userId;
};

class AppLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Sharing this pointer must not keep the identity alive inside the logger: one test resets
        // it here and expects records to fall back to the sentinel.
        logger.setHostIdentity(hostIdentity);
    }

    // The logger's writes are waited for first and the sink's own queue second, so the file is
    // complete when it is read. The sink must have a file: for an untouched session
    // liveSessionFile() is empty and must not be dereferenced.
    [[nodiscard]] std::vector<nlohmann::ordered_json> rowsOf(const std::shared_ptr<AppLogSink>& sink)
    {
        logger.waitForWrites();
        sink->waitForQueue();
        return readJsonLines(*sink->liveSessionFile());
    }

    void bindStore()
    {
        // The callback reads the store at the time of the call, so one binding serves later
        // sign-ins and sign-outs too.
        logger.bindAccountSource(&store, [this] { return store.userId; });
    }

    // The folder, the clock and the install identity come before the logger because its
    // initializer uses them.
    QTemporaryDir root;
    VirtualClock clock;
    std::shared_ptr<HostIdentity> hostIdentity = std::make_shared<HostIdentity>(clock);
    InstallIdentity installIdentity;
    AppLogger logger{root.filePath(QStringLiteral("app_log")), clock, installIdentity};
    FakeAccountStore store;
};

TEST_F(AppLoggerTest, InitializeOpensASessionOfTheSentinelAccount)
{
    TestSupport::run(logger.initialize(QStringLiteral("real"), kLoggerInstallId));
    logger.write(AppLogLevel::warn, QStringLiteral("ws"), QStringLiteral("dropped"), std::nullopt);

    const auto rows = rowsOf(logger.sink());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["install_id"], kLoggerInstallId.toStdString());
    EXPECT_EQ(rows[0]["install_class"], "real");
    EXPECT_EQ(rows[0]["account_id"], kSentinel.toStdString());
    // Until an engine is known, the host id takes the same sentinel value as the account id.
    EXPECT_EQ(rows[0]["host_id"], kSentinel.toStdString());
    EXPECT_EQ(rows[0]["app_version"], "0.12.4");
    EXPECT_EQ(rows[1]["level"], "warn");
    EXPECT_EQ(rows[1]["host_id"], kSentinel.toStdString());
    // The file name starts with the install id and then the account id, so files of different
    // accounts can be told apart by name.
    EXPECT_TRUE(logger.sink()->fileName().startsWith(kLoggerInstallId + u'-' + kSentinel + u'-'));
}

TEST_F(AppLoggerTest, EveryRecordCarriesTheHostIdOfItsMoment)
{
    TestSupport::run(logger.initialize(QStringLiteral("real"), kLoggerInstallId));
    logger.write(AppLogLevel::info, QStringLiteral("ws"), QStringLiteral("before"), std::nullopt);
    const QString engineId = QStringLiteral("b2222222-2222-4222-8222-222222222222");
    // Learning ties an id to an address, and pointing selects the address in use; the test does
    // both before it expects the id in a record.
    hostIdentity->learn(QStringLiteral("127.0.0.1:6789"), engineId);
    hostIdentity->pointAt(QStringLiteral("127.0.0.1:6789"));
    logger.write(AppLogLevel::info, QStringLiteral("ws"), QStringLiteral("after"), std::nullopt);
    hostIdentity.reset();  // the identities went with start-up; the log goes on
    logger.write(AppLogLevel::info, QStringLiteral("ws"), QStringLiteral("gone"), std::nullopt);

    const auto rows = rowsOf(logger.sink());
    ASSERT_EQ(rows.size(), 4u);
    // The three records share one file and one header, yet differ in host id: it is taken when the
    // record is written, not copied from the header.
    EXPECT_EQ(rows[1]["host_id"], kSentinel.toStdString());
    EXPECT_EQ(rows[2]["host_id"], engineId.toStdString());
    EXPECT_EQ(rows[3]["host_id"], kSentinel.toStdString());
}

TEST_F(AppLoggerTest, ASignInRotatesToANewFileThatContinuesTheOldOne)
{
    TestSupport::run(logger.initialize(QStringLiteral("real"), kLoggerInstallId));
    bindStore();  // no user yet: the sentinel already holds, nothing rotates
    ASSERT_EQ(logger.pendingSinks().size(), 1u);
    // This record makes the session worth keeping; an untouched one would be dropped on sign-in
    // and not show up among the pending sinks.
    logger.write(AppLogLevel::info, QStringLiteral("account"), QStringLiteral("loading"), std::nullopt);
    const std::shared_ptr<AppLogSink> first = logger.sink();

    store.signIn(QStringLiteral("user-1"));
    logger.write(AppLogLevel::info, QStringLiteral("account"), QStringLiteral("signed in"), std::nullopt);

    const std::shared_ptr<AppLogSink> second = logger.sink();
    ASSERT_NE(first, second);
    EXPECT_EQ(logger.pendingSinks(), (std::vector<std::shared_ptr<AppLogSink>>{first, second}));
    EXPECT_TRUE(second->fileName().startsWith(kLoggerInstallId + QStringLiteral("-user-1-")));
    EXPECT_NE(second->header().sessionId, first->header().sessionId);

    const auto closed = rowsOf(first);
    // Header, "loading", and the switch record, which is written to the old file as its last row.
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_EQ(closed[2]["tag"], "account-switch");
    EXPECT_EQ(closed[2]["summary"], "[account-switch] " + kSentinel.toStdString() + " -> user-1; this session file ends here");

    const auto opened = rowsOf(second);
    // The new file names its predecessor in row 1, before the first ordinary record, so the two
    // can be read as one log.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0]["account_id"], "user-1");
    EXPECT_EQ(opened[1]["summary"],
              "[account-switch] " + kSentinel.toStdString() + " -> user-1; continues " + first->fileName().toStdString());
    EXPECT_EQ(opened[2]["summary"], "signed in");

    // Signing out goes back to the sentinel account in yet another file.
    store.signIn(std::nullopt);
    EXPECT_EQ(logger.sink()->header().accountId, kSentinel);
    // The sentinel is the account once more, but its first file is not reopened: two retired files
    // and the new live one are pending.
    EXPECT_EQ(logger.pendingSinks().size(), 3u);
}

TEST_F(AppLoggerTest, KeepsAtMostFourRetiredSinksOnOffer)
{
    TestSupport::run(logger.initialize(QStringLiteral("real"), kLoggerInstallId));
    bindStore();
    std::vector<QString> fileNames;
    DebugConsoleCapture console;
    for (int n = 1; n <= 6; ++n) {
        // Writing before each sign-in makes sure the session is retired and not dropped as
        // untouched.
        logger.write(AppLogLevel::info, QStringLiteral("t"), QStringLiteral("s"), std::nullopt);
        // The name is taken before the sign-in, so fileNames[0] is the sentinel's file and
        // fileNames[5] that of user-5.
        fileNames.push_back(logger.sink()->fileName());
        store.signIn(QStringLiteral("user-%1").arg(n));
    }
    const auto pending = logger.pendingSinks();
    // Six files were retired and the newest four stay, which are fileNames[2] to fileNames[5]; the
    // live file of user-6 makes five.
    ASSERT_EQ(pending.size(), 5u);
    EXPECT_EQ(pending[0]->fileName(), fileNames[2]);
    const QStringList notices = console.lines().filter(QStringLiteral("retired session files"));
    // The limit is passed twice, on the fifth and the sixth sign-in, and the oldest retired file
    // leaves the list each time.
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0], QStringLiteral("AppLog: 5 retired session files this launch — %1 stops being offered to the "
                                         "sync (its tail still rides the diagnostic bundle)")
                              .arg(fileNames[0]));
    EXPECT_TRUE(notices[1].contains(fileNames[1]));
    logger.waitForWrites();
    // Leaving the list does not delete the file.
    EXPECT_TRUE(QFile::exists(logger.directory() + u'/' + fileNames[0]));
}

TEST_F(AppLoggerTest, AnUntouchedSessionIsDroppedNotRetiredOnRotation)
{
    TestSupport::run(logger.initialize(QStringLiteral("real"), kLoggerInstallId));
    const std::shared_ptr<AppLogSink> untouched = logger.sink();
    bindStore();
    store.signIn(QStringLiteral("user-1"));

    EXPECT_EQ(logger.pendingSinks().size(), 1u);
    // Nothing was written to this session, so it has no file on disk.
    EXPECT_EQ(untouched->liveSessionFile(), std::nullopt);
    const auto rows = rowsOf(logger.sink());
    ASSERT_EQ(rows.size(), 2u);
    // The switch record still names the dropped session, although that file does not exist.
    EXPECT_TRUE(QString::fromStdString(rows[1]["summary"]).endsWith(QStringLiteral("; continues ") + untouched->fileName()));
}

TEST_F(AppLoggerTest, AnAccountSourceThatThrowsKeepsTheSession)
{
    TestSupport::run(logger.initialize(QStringLiteral("real"), kLoggerInstallId));
    DebugConsoleCapture console;
    // Binding asks the source for the user id straight away. The exception has to stay inside the
    // logger and leave the sentinel session live.
    logger.bindAccountSource(&store, []() -> std::optional<QString> { throw std::runtime_error("store gone"); });
    EXPECT_EQ(logger.sink()->header().accountId, kSentinel);
    EXPECT_TRUE(console.contains(QStringLiteral("AppLog: the account source threw while reading the user id (store "
                                                "gone) — keeping the current session file")));
}

TEST_F(AppLoggerTest, ARecordBeforeInitializeOpensAnAdHocSessionThatTheSyncNeverSees)
{
    DebugConsoleCapture console;
    logger.write(AppLogLevel::info, QStringLiteral("boot"), QStringLiteral("early"), std::nullopt);
    const std::shared_ptr<AppLogSink> adHoc = logger.sink();
    // Neither the install id nor the account id is known yet, so both parts of the name read
    // "unknown".
    EXPECT_TRUE(adHoc->fileName().startsWith(QStringLiteral("unknown-unknown-")));
    EXPECT_EQ(adHoc->header().hostId, QStringLiteral("host-id-indeterminate"));
    EXPECT_TRUE(console.contains(QStringLiteral("AppLog: logging before initialize() — minting an ad-hoc session")));
    EXPECT_TRUE(console.contains(QStringLiteral("AppLog: install identity not loaded yet — stamping \"unknown\"")));

    TestSupport::run(logger.initialize(QStringLiteral("real"), kLoggerInstallId));
    logger.write(AppLogLevel::info, QStringLiteral("boot"), QStringLiteral("later"), std::nullopt);
    const auto pending = logger.pendingSinks();
    // initialize() replaces the ad-hoc session with a regular one and does not list the old sink
    // as retired, unlike a rotation between accounts.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_NE(pending[0], adHoc);
    // The header and "early"; "later" went to the regular session.
    EXPECT_EQ(rowsOf(adHoc).size(), 2u);  // its file stays on disk
    EXPECT_EQ(rowsOf(pending[0])[1]["summary"], "later");
}

TEST_F(AppLoggerTest, TheErrorHookFollowsErrorRecordsAndMayThrow)
{
    TestSupport::run(logger.initialize(QStringLiteral("real"), kLoggerInstallId));
    logger.write(AppLogLevel::error, QStringLiteral("ws"), QStringLiteral("no hook yet"), std::nullopt);
    int calls = 0;
    logger.setErrorHook([&] {
        // Counting comes before the throw, so a call is counted even though the hook fails.
        ++calls;
        throw std::runtime_error("sync busy");
    });
    DebugConsoleCapture console;
    logger.write(AppLogLevel::warn, QStringLiteral("ws"), QStringLiteral("not an error"), std::nullopt);
    logger.write(AppLogLevel::error, QStringLiteral("ws"), QStringLiteral("one"), std::nullopt);
    logger.write(AppLogLevel::error, QStringLiteral("ws"), QStringLiteral("two"), std::nullopt);

    // The warning does not reach the hook, and a throw on the first error does not unhook it for
    // the second.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(console.lines().filter(QStringLiteral("AppLog: onErrorRecorded hook threw (sync busy) — ignored")).size(), 2);
    // One header and four records: a failing hook costs no record.
    EXPECT_EQ(rowsOf(logger.sink()).size(), 5u);
}

TEST_F(AppLoggerTest, DetailsAreStoredAsTextWithSecretsMasked)
{
    TestSupport::run(logger.initialize(QStringLiteral("real"), kLoggerInstallId));
    // The static log functions write to whichever logger is in use. The earlier one has to be put
    // back before this fixture's logger is destroyed.
    AppLogger* previous = AppLog::use(&logger);
    OrderedJson kind = OrderedJson::object();
    kind["kind"] = "x";
    AppLog::i(QStringLiteral("t"), QStringLiteral("map"), kind);
    AppLog::i(QStringLiteral("t"), QStringLiteral("json text"), QStringLiteral("{ \"kind\" : \"y\" }"));
    // Covers a key inside an object, one inside an array with capitals in its name, and one at the
    // top level, next to harmless values that must survive.
    OrderedJson nested = OrderedJson::parse(
        R"({"account":{"refresh_token":"r1","user":"u"},"hosts":[{"Join_Secret":"j"}],"password":"p","ok":1})");
    AppLog::w(QStringLiteral("t"), QStringLiteral("nested"), nested);
    AppLog::e(QStringLiteral("t"), QStringLiteral("text"), QStringLiteral(R"({"media_token":"m","n":2})"));
    AppLog::use(previous);

    const auto rows = rowsOf(logger.sink());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1]["detail"], R"({"kind":"x"})");
    // JSON text with nothing to mask keeps its own spacing; it is not parsed and written out anew.
    EXPECT_EQ(rows[2]["detail"], R"({ "kind" : "y" })");
    // Only the values are replaced. Keys, their order and the number stay, so the detail can still
    // be parsed.
    EXPECT_EQ(rows[3]["detail"],
              R"({"account":{"refresh_token":"[redacted]","user":"u"},"hosts":[{"Join_Secret":"[redacted]"}],)"
              R"("password":"[redacted]","ok":1})");
    // Details given as text are masked just like those given as JSON values.
    EXPECT_EQ(rows[4]["detail"], R"({"media_token":"[redacted]","n":2})");
}

}  // namespace
