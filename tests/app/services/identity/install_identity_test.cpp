/*
 * Checks how an install gets its identity: load reads the stored id and class, the launch channel
 * and the command line, then keeps the id or mints a new one and writes the outcome back. The
 * first letter of an id carries its class, a for real and b for synthetic, and most checks rest on
 * that. Each test seeds a memory store before loading, and a small channel fixture plays the host
 * that answers or stays silent. The boot tests cover the layer above, which has to return a usable
 * identity even when load fails.
 */
#include "main/boot_install_identity.h"
#include "platform/channel_names.h"
#include "platform/local_method_channel_messenger.h"
#include "platform/method_channel.h"
#include "services/identity/install_identity.h"
#include "services/identity/install_ids.h"
#include "support/debug_console_capture.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "utils/argument_error.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

const QString kIdKey = QStringLiteral("quorbel_install_id");
const QString kClassKey = QStringLiteral("quorbel_install_class");
const QString kPreviousKey = QStringLiteral("quorbel_install_previous_id");
const QString kCountKey = QStringLiteral("quorbel_install_remint_count");

// The two ids differ only in their first letter, so a different outcome between them comes from
// the class letter alone.
const QString kRealId = QStringLiteral("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d");
const QString kSyntheticId = QStringLiteral("b1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d");

// The launch channel as a host that answers it would: none means no handler.
struct LaunchAnswer {
    std::optional<MethodCallResult> reply;
};

// Pairs a local messenger with a channel on it, so that load can ask for launch flags without a
// real host.
class LaunchChannelFixture {
public:
    explicit LaunchChannelFixture(const LaunchAnswer& answer)
    {
        // Without a reply no handler is registered, which stands for a host that does not know the
        // channel.
        if (answer.reply) {
            // Copied because callers pass temporaries such as flag(true), while the handler runs
            // later, during load.
            const MethodCallResult reply = *answer.reply;
            messenger.setMethodCallHandler(QString::fromLatin1(ChannelNames::kLaunch),
                                           [reply](const QString&, const QVariant&, MethodChannelMessenger::Reply send) {
                                               send(reply);
                                           });
        }
    }
    // Declared before the channel, which keeps a pointer to it: members are built in this order
    // and destroyed in reverse.
    LocalMethodChannelMessenger messenger;
    MethodChannel channel{QString::fromLatin1(ChannelNames::kLaunch), &messenger};
};

LaunchAnswer noHandler() { return {}; }
LaunchAnswer flag(bool synthetic)
{
    return {MethodCallResult::success(QVariantMap{{QStringLiteral("synthetic_install"), synthetic}})};
}

struct LoadCase {
    const char* name;
    // When keepsStoredId is set, the install id must be the first entry and hold text, as the test
    // reads it from there unchecked.
    std::vector<std::pair<QString, PreferenceValue>> stored;
    LaunchAnswer launch;
    QStringList arguments;
    char expectedLetter;
    QString expectedClass;
    bool keepsStoredId;
    // Empty means the key must be absent from the store, as it is when nothing was reminted.
    std::optional<QString> expectedPrevious;
    std::optional<qint64> expectedCount;
};

class InstallIdentityLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(InstallIdentityLoad, MintsKeepsOrRemints)
{
    const LoadCase& c = GetParam();
    MemoryPreferenceStore store;
    for (const auto& [key, value] : c.stored)
        store.seed(key, value);
    LaunchChannelFixture launch(c.launch);
    InstallIdentity identity;
    DebugConsoleCapture console;

    TestSupport::run(identity.load(store, launch.channel, c.arguments));

    ASSERT_TRUE(identity.isLoaded());
    const QString id = identity.installId();
    EXPECT_TRUE(isMintableInstallId(id)) << id.toStdString();
    EXPECT_EQ(id[0], QChar(c.expectedLetter));
    EXPECT_EQ(identity.installClass(), c.expectedClass);
    // The id in memory and the one in the store must be the same, or the next start would load a
    // different identity.
    EXPECT_EQ(store.getString(kIdKey), id);
    EXPECT_EQ(store.getString(kClassKey), c.expectedClass);
    if (c.keepsStoredId) {
        EXPECT_EQ(id, *std::get_if<QString>(&c.stored.front().second));
    }
    EXPECT_EQ(store.getString(kPreviousKey), c.expectedPrevious);
    EXPECT_EQ(store.getInt(kCountKey), c.expectedCount);
}

// A boolean from the channel beats the command line, and other channel answers count as no flag.
// With a flag, a stored id of the other class is replaced; without one, a well-formed id is kept
// and its letter corrects a stored class that disagrees. Ids in upper case, without a class letter
// or made of zeros after it are replaced, taking the stored class if it is known and real
// otherwise. A replacement saves the old id and sets the count to 1; a first mint writes neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallIdentityLoad,
    ::testing::Values(
        LoadCase{"first_start_unmarked", {}, noHandler(), {}, 'a', "real", false, std::nullopt, std::nullopt},
        LoadCase{"first_start_flag_true", {}, flag(true), {}, 'b', "synthetic", false, std::nullopt, std::nullopt},
        LoadCase{"first_start_command_line", {}, noHandler(), {"--synthetic-install"}, 'b', "synthetic", false,
                 std::nullopt, std::nullopt},
        LoadCase{"channel_false_beats_command_line", {}, flag(false), {"--synthetic-install"}, 'a', "real", false,
                 std::nullopt, std::nullopt},
        LoadCase{"real_id_flag_true_remints", {{kIdKey, kRealId}, {kClassKey, QString("real")}}, flag(true), {}, 'b',
                 "synthetic", false, kRealId, 1},
        LoadCase{"plain_uuid_remints_with_stored_class",
                 {{kIdKey, QString("3f2b8c4d-1e2f-4a3b-8c4d-5e6f7a8b9c0d")}, {kClassKey, QString("synthetic")}},
                 noHandler(), {}, 'b', "synthetic", false, QString("3f2b8c4d-1e2f-4a3b-8c4d-5e6f7a8b9c0d"), 1},
        LoadCase{"sentinel_remints_real", {{kIdKey, QString("a0000000-0000-0000-0000-000000000000")}}, noHandler(), {},
                 'a', "real", false, QString("a0000000-0000-0000-0000-000000000000"), 1},
        LoadCase{"upper_case_id_is_untyped", {{kIdKey, QString("A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D")}}, noHandler(),
                 {}, 'a', "real", false, QString("A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D"), 1},
        LoadCase{"kept_id_rewrites_disagreeing_class", {{kIdKey, kSyntheticId}, {kClassKey, QString("real")}},
                 noHandler(), {}, 'b', "synthetic", true, std::nullopt, std::nullopt},
        LoadCase{"unknown_stored_class_replaced", {{kIdKey, kRealId}, {kClassKey, QString("weird")}}, noHandler(), {},
                 'a', "real", true, std::nullopt, std::nullopt},
        LoadCase{"non_boolean_channel_flag_ignored", {{kIdKey, kRealId}},
                 {MethodCallResult::success(QVariantMap{{"synthetic_install", "yes"}})}, {}, 'a', "real", true,
                 std::nullopt, std::nullopt},
        LoadCase{"channel_platform_error_is_unmarked", {},
                 {MethodCallResult::error(QStringLiteral("broken"), QStringLiteral("no launcher"))}, {}, 'a', "real",
                 false, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one store through two class changes. The first load turns the real id into b with a
// count of 1, the second turns b into a new a id with a count of 2, and the saved previous id
// remains the very first one.
TEST(InstallIdentityRemint, ChainKeepsTheOriginalPreviousIdAndCounts)
{
    MemoryPreferenceStore store;
    store.seed(kIdKey, kRealId);
    store.seed(kClassKey, QStringLiteral("real"));

    InstallIdentity first;
    LaunchChannelFixture synthetic(flag(true));
    TestSupport::run(first.load(store, synthetic.channel, {}));
    const QString b = first.installId();
    EXPECT_EQ(b[0], u'b');

    // A new object over the same store acts as the next start of the app.
    InstallIdentity second;
    LaunchChannelFixture real(flag(false));
    DebugConsoleCapture console;
    TestSupport::run(second.load(store, real.channel, {}));
    EXPECT_EQ(second.installId()[0], u'a');
    // Going back to real does not bring the old id back; a fresh one is minted.
    EXPECT_NE(second.installId(), kRealId);
    EXPECT_EQ(store.getString(kPreviousKey), kRealId);
    EXPECT_EQ(store.getInt(kCountKey), 2);
    EXPECT_EQ(second.remintCount(), 2);
    // The line names b because that id is not saved under the previous key, so the console is
    // where it can still be seen.
    EXPECT_TRUE(console.contains(QStringLiteral("InstallIdentity: re-minting again (was %1) — `quorbel_install_previous_id` "
                                                "keeps the ORIGINAL id it already holds")
                                     .arg(b)));
}

// Three bad values at once: a malformed id, an unknown class and a number as the flag. Each is
// reported on its own line, and the id is reminted as real because neither the class nor the flag
// can be used.
TEST(InstallIdentityMessages, ConsoleLinesForUnusableStoredValues)
{
    MemoryPreferenceStore store;
    store.seed(kIdKey, QStringLiteral("not-an-id"));
    store.seed(kClassKey, QStringLiteral("weird"));
    LaunchChannelFixture launch(
        {MethodCallResult::success(QVariantMap{{QStringLiteral("synthetic_install"), qint64(3)}})});
    InstallIdentity identity;
    DebugConsoleCapture console;
    TestSupport::run(identity.load(store, launch.channel, {}));
    EXPECT_TRUE(console.contains(QStringLiteral(
        "InstallIdentity: stored `quorbel_install_class` is \"weird\", which is not one of [real, synthetic] — ignoring it")));
    EXPECT_TRUE(console.contains(
        QStringLiteral("InstallIdentity: getLaunchFlags returned a non-boolean `synthetic_install` (integer) — ignored")));
    EXPECT_TRUE(console.contains(QStringLiteral("InstallIdentity: stored install id is not typed under the 2026-09-11 "
                                                "grammar — re-minting as real and keeping the old id under "
                                                "`quorbel_install_previous_id`")));
}

TEST(InstallIdentityGetters, RaiseBeforeLoad)
{
    InstallIdentity identity;
    try {
        (void)identity.installId();
        FAIL() << "no error";
    } catch (const StateError& error) {
        // Only the start of the text is compared, leaving the rest of the message free to change.
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("InstallIdentity.installId read before load() completed"));
    }
    EXPECT_THROW((void)identity.installClass(), StateError);
}

TEST(InstallIdentityBootTest, FailingWriteFallsBackToAnUnpersistedIdentity)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, PreferenceValue>> stored;
        // The one key whose writes fail, which picks the step of load that breaks.
        QString failingKey;
    };
    // The second case is a kept id whose class rewrite fails: it must not count as loaded.
    const Case cases[] = {
        {"first_start", {}, kIdKey},
        {"class_rewrite", {{kIdKey, kSyntheticId}, {kClassKey, QString("real")}}, kClassKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferenceStore store;
        for (const auto& [key, value] : c.stored)
            store.seed(key, value);
        store.failWritesTo(c.failingKey);
        LaunchChannelFixture launch(noHandler());
        InstallIdentity identity;
        DebugConsoleCapture console;

        const InstallIdentityBoot boot = TestSupport::run(bootInstallIdentity(identity, store, launch.channel, {}));

        // The fallback lives in the returned record alone. The identity object stays unloaded, so
        // its getters still raise instead of handing out an id that was never stored.
        EXPECT_EQ(boot.installClass, QStringLiteral("unpersisted"));
        // The letter f belongs to neither class, so this id cannot be mistaken for a stored
        // install's.
        EXPECT_EQ(boot.installId[0], u'f');
        EXPECT_FALSE(isTypedInstallId(boot.installId));
        ASSERT_TRUE(boot.error.has_value());
        EXPECT_FALSE(identity.isLoaded());
        EXPECT_THROW((void)identity.installId(), StateError);
        EXPECT_TRUE(console.contains(QStringLiteral("booting with an UNPERSISTED process-local identity; this session "
                                                    "is not attributable to an install")));
    }
}

TEST(InstallIdentityBootTest, UnreadableStoreFallsBack)
{
    MemoryPreferenceStore store;
    // Here even opening the store fails, so load cannot tell whether an id already exists.
    store.setOpenError(QStringLiteral("preferences.json is not valid JSON"));
    LaunchChannelFixture launch(noHandler());
    InstallIdentity identity;
    DebugConsoleCapture console;
    const InstallIdentityBoot boot = TestSupport::run(bootInstallIdentity(identity, store, launch.channel, {}));
    EXPECT_EQ(boot.installClass, QStringLiteral("unpersisted"));
    EXPECT_TRUE(console.contains(QStringLiteral("InstallIdentity.load() failed (preferences.json is not valid JSON)")));
    // Nothing may be written after a failed read, as that could replace an identity that is still
    // in the file.
    EXPECT_TRUE(store.writtenKeys().isEmpty());
}

TEST(InstallIds, GrammarAndSentinels)
{
    // A sentinel is a class letter followed by zeros. It stands for the class as a whole, so it
    // must never pass as the id of one install.
    EXPECT_TRUE(isSentinelInstallId(QStringLiteral("b0000000-0000-0000-0000-000000000000")));
    EXPECT_FALSE(isMintableInstallId(QStringLiteral("b0000000-0000-0000-0000-000000000000")));
    EXPECT_EQ(installSentinelAccountId(QStringLiteral("synthetic")), QStringLiteral("b0000000-0000-0000-0000-000000000000"));
    EXPECT_FALSE(isTypedInstallId(mintUnpersistedInstallId()));
    EXPECT_EQ(installIdClass(kSyntheticId), QStringLiteral("synthetic"));
    // An unknown letter gives no class instead of an error, so callers can ask about any id.
    EXPECT_EQ(installIdClass(QStringLiteral("c1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d")), std::nullopt);

    const QString minted = mintTypedInstallId(QStringLiteral("real"));
    EXPECT_TRUE(isMintableInstallId(minted));
    // In the 8-4-4-4-12 layout, index 14 opens the third group and holds the version, 4 for random
    // ids. Index 19 opens the fourth group and holds the variant, one of 8, 9, a or b. The class
    // letter must leave both intact.
    EXPECT_EQ(minted[14], u'4');
    EXPECT_TRUE(QStringLiteral("89ab").contains(minted[19]));

    // Boot reports "unpersisted" as a class, but it has no letter of its own, so asking for one is
    // an argument error that carries the parameter name and the value given.
    try {
        (void)installClassChar(QStringLiteral("unpersisted"));
        FAIL() << "no error";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.name(), QStringLiteral("installClass"));
        EXPECT_EQ(error.value(), QStringLiteral("unpersisted"));
        EXPECT_EQ(error.message(), QStringLiteral("unknown identity class — expected one of [real, synthetic]"));
    }
}

}  // namespace
