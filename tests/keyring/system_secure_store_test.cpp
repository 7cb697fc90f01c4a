/*
 * Exercises SystemSecureStore against a real Secret Service, in three situations: a working
 * keyring, a locked one and none at all. Most calls go through answerOf, which runs one task to
 * its end before the next begins; the ordering test instead starts all its calls at once and
 * collects the answers with recordAnswer. SecretServiceProbe looks at the same keyring from
 * outside, to count items and to lock the collection. Each situation has its own fixture class,
 * because the state of the bus and keyring holds for the whole run.
 */
#include "platform/system_secure_store.h"

#include "secret_service_probe.h"
#include "support/task_runner.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it stays outside the unnamed namespace.
// The names are indexed by the enumerator's value: their order must follow the enum, and a new
// status needs a name here.
void PrintTo(SecureStoreStatus status, std::ostream* out)
{
    constexpr const char* kNames[] = {"done", "noItem", "locked", "unavailable", "failed"};
    *out << kNames[static_cast<int>(status)];
}

// These run only inside scripts/with-private-keyring.sh, which gives each run
// a session bus and keyring of its own (see tests/keyring/CMakeLists.txt).

namespace {

// Limits a single call, and also the wait for all six answers of the ordering test.
constexpr int kKeyringCallMs = 20000;

SecureStoreAnswer answerOf(QCoro::Task<SecureStoreAnswer> call)
{
    return TestSupport::run(std::move(call), kKeyringCallMs);
}

class KeyringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is written
        // without the variable. Its value is not looked at, only that it is set.
        ASSERT_TRUE(qEnvironmentVariableIsSet("QUORBEL_PRIVATE_KEYRING"))
            << "run through scripts/with-private-keyring.sh, never against the user's keyring";
    }

    SystemSecureStore _store;
};

class SystemSecureStoreTest : public KeyringTest {};

struct StoredSecret {
    SecureItemName item;
    QByteArray secret;
};

TEST_F(SystemSecureStoreTest, EachItemReadsBackWhatWasWrittenForIt)
{
    // The pairing secret and the Wi-Fi password share their account; only the
    // schema name keeps them apart.
    const std::vector<StoredSecret> secrets{
        {SecureItems::kRefreshToken, QByteArray("refresh-token-\xe2\x82\xac")},
        {SecureItems::kPairingSecret, QByteArray("\x00\xff\x01pairing", 10)},
        {SecureItems::kGuestWifiPassword, QByteArray("")},
    };
    // All writes come before the first read, so a write that landed on another item's entry would
    // show up below as a wrong value.
    for (const StoredSecret& stored : secrets)
        ASSERT_EQ(answerOf(_store.write(stored.item, stored.secret)).status, SecureStoreStatus::done);

    for (const StoredSecret& stored : secrets) {
        SCOPED_TRACE(stored.item.schema.toStdString());
        // The pairing secret has its length given as 10, three raw bytes and seven letters, since
        // its leading zero byte would otherwise end it. The empty password must still count as
        // found, which sets it apart from a missing item.
        const SecureStoreAnswer answer = answerOf(_store.read(stored.item, false));
        EXPECT_EQ(answer.status, SecureStoreStatus::done);
        EXPECT_TRUE(answer.found());
        EXPECT_EQ(answer.value, stored.secret);
        EXPECT_EQ(SecretServiceProbe::labelsOf(stored.item),
                  QStringList{stored.item.schema + u' ' + stored.item.account});
    }
}

TEST_F(SystemSecureStoreTest, WriteReplacesTheSecretOfTheSameItem)
{
    ASSERT_EQ(answerOf(_store.write(SecureItems::kRefreshToken, "first")).status, SecureStoreStatus::done);
    ASSERT_EQ(answerOf(_store.write(SecureItems::kRefreshToken, "second")).status, SecureStoreStatus::done);

    EXPECT_EQ(answerOf(_store.read(SecureItems::kRefreshToken)).value, QByteArray("second"));
    // Reading back "second" would not rule out an older duplicate beside it; the count does.
    EXPECT_EQ(SecretServiceProbe::labelsOf(SecureItems::kRefreshToken).size(), 1);
}

TEST_F(SystemSecureStoreTest, RemoveDeletesOnlyThatItemAndAMissingOneIsDone)
{
    ASSERT_EQ(answerOf(_store.write(SecureItems::kPairingSecret, "pairing")).status, SecureStoreStatus::done);
    ASSERT_EQ(answerOf(_store.write(SecureItems::kGuestWifiPassword, "wifi")).status, SecureStoreStatus::done);

    // The Wi-Fi item has the same account, so a removal that matched by account alone would take
    // it too.
    EXPECT_EQ(answerOf(_store.remove(SecureItems::kPairingSecret)).status, SecureStoreStatus::done);

    const SecureStoreAnswer removed = answerOf(_store.read(SecureItems::kPairingSecret));
    EXPECT_EQ(removed.status, SecureStoreStatus::noItem);
    EXPECT_FALSE(removed.found());
    EXPECT_TRUE(SecretServiceProbe::labelsOf(SecureItems::kPairingSecret).isEmpty());
    EXPECT_EQ(answerOf(_store.read(SecureItems::kGuestWifiPassword)).value, QByteArray("wifi"));
    EXPECT_EQ(answerOf(_store.remove(SecureItems::kPairingSecret)).status, SecureStoreStatus::done);
}

// The parameters are held by value because the coroutine can outlive the loop that starts it, and
// even the test if the wait there fails. QCoro tasks start at once and run on after their Task
// object is dropped, so the caller need not keep it. The flag is only ever and-ed: one answer on
// another thread leaves it false for good.
QCoro::Task<> recordAnswer(QCoro::Task<SecureStoreAnswer> call, std::shared_ptr<std::vector<SecureStoreAnswer>> answers,
                           std::shared_ptr<bool> onCallingThread)
{
    SecureStoreAnswer answer = co_await std::move(call);
    *onCallingThread = *onCallingThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    answers->push_back(std::move(answer));
}

TEST_F(SystemSecureStoreTest, CallsAnswerOnTheCallingThreadInTheOrderMade)
{
    auto answers = std::make_shared<std::vector<SecureStoreAnswer>>();
    auto onCallingThread = std::make_shared<bool>(true);
    const SecureItemName item = SecureItems::kGuestWifiPassword;
    // None awaited before the next is made.
    const std::vector<std::function<QCoro::Task<SecureStoreAnswer>()>> calls{
        [&] { return _store.write(item, "one"); },
        [&] { return _store.read(item); },
        [&] { return _store.write(item, "two"); },
        [&] { return _store.read(item); },
        [&] { return _store.remove(item); },
        [&] { return _store.read(item); },
    };
    // The event loop is not entered between rounds, so all six calls are made before the test
    // waits.
    for (const auto& call : calls)
        recordAnswer(call(), answers, onCallingThread);

    // Must be fatal: the checks below index into the answers.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answers->size() == calls.size(); }, kKeyringCallMs));
    // The last read comes after the remove and so finds no item. Were it to overtake the remove,
    // it would answer done with "two".
    const std::vector<SecureStoreStatus> expected{SecureStoreStatus::done, SecureStoreStatus::done,
                                                  SecureStoreStatus::done, SecureStoreStatus::done,
                                                  SecureStoreStatus::done, SecureStoreStatus::noItem};
    for (std::size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ(answers->at(index).status, expected[index]) << "answer " << index;
    // The reads answer in order only if each answer is the one for its own call.
    EXPECT_EQ(answers->at(1).value, QByteArray("one"));
    EXPECT_EQ(answers->at(3).value, QByteArray("two"));
    EXPECT_TRUE(*onCallingThread);
}

class LockedKeyringTest : public KeyringTest {};

using NamedCall = std::pair<const char*, std::function<QCoro::Task<SecureStoreAnswer>()>>;

// The private bus has no prompter: an unlock the keyring asks for is refused.
TEST_F(LockedKeyringTest, EveryCallAnswersLockedNeverNoItem)
{
    // Has to come before the lock, since a write afterwards is answered with locked. Nothing here
    // unlocks the collection again, so later tests in the same run would find it locked.
    ASSERT_EQ(answerOf(_store.write(SecureItems::kPairingSecret, "pairing")).status, SecureStoreStatus::done);
    ASSERT_TRUE(SecretServiceProbe::lockDefaultCollection());

    const std::vector<NamedCall> calls{
        {"read without prompt", [&] { return _store.read(SecureItems::kPairingSecret, false); }},
        // Whether a locked collection holds an item is not known for sure.
        {"read of a missing item without prompt", [&] { return _store.read(SecureItems::kRefreshToken, false); }},
        {"read with a refused prompt", [&] { return _store.read(SecureItems::kPairingSecret, true); }},
        {"write with a refused prompt", [&] { return _store.write(SecureItems::kPairingSecret, "replaced"); }},
        {"remove with a refused prompt", [&] { return _store.remove(SecureItems::kPairingSecret); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        const SecureStoreAnswer answer = answerOf(call());
        EXPECT_EQ(answer.status, SecureStoreStatus::locked);
        EXPECT_TRUE(answer.value.isEmpty());
        EXPECT_FALSE(answer.found());
    }
    // The search also lists locked items, so this shows that the refused remove deleted nothing
    // and the refused write added no second item.
    EXPECT_EQ(SecretServiceProbe::labelsOf(SecureItems::kPairingSecret).size(), 1);
}

// Sets up nothing of its own: the run must supply a bus without a Secret Service, and the
// environment check of KeyringTest still applies.
class SecretServiceAbsentTest : public KeyringTest {};

TEST_F(SecretServiceAbsentTest, EveryCallAnswersUnavailable)
{
    // Reads are tried both with and without a prompt, as a missing service must not pass for a
    // locked keyring or a missing item.
    const std::vector<NamedCall> calls{
        {"read", [&] { return _store.read(SecureItems::kRefreshToken); }},
        {"read without prompt", [&] { return _store.read(SecureItems::kRefreshToken, false); }},
        {"write", [&] { return _store.write(SecureItems::kRefreshToken, "token"); }},
        {"remove", [&] { return _store.remove(SecureItems::kRefreshToken); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        const SecureStoreAnswer answer = answerOf(call());
        EXPECT_EQ(answer.status, SecureStoreStatus::unavailable);
        EXPECT_FALSE(answer.found());
    }
}

}  // namespace
