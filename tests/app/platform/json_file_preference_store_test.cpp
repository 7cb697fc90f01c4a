/*
 * Checks that JsonFilePreferenceStore keeps typed values in a JSON file and handles content it
 * cannot use. The tests either write through one store and read through a second one on the same
 * path, or put a file in place first, open a store on it and compare the file afterwards. Writes
 * are tasks that have to finish before the file is read back.
 */
#include "platform/json_file_preference_store.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

using Json = nlohmann::ordered_json;

// Each test gets a temporary folder of its own, removed with the fixture, so no stored value
// carries over to another test.
class JsonFilePreferenceStoreTest : public ::testing::Test {
protected:
    QString path() const { return _dir.filePath(QStringLiteral("preferences.json")); }

    // Puts a file in place before a store is opened on it. A failed ASSERT_TRUE leaves only this
    // helper, and the calling test goes on.
    void writeFile(const Json& contents) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(contents.dump(2)));
    }

    // Gives a JSON null if the file cannot be opened, which then fails the callers' checks for
    // members. Text that is not valid JSON makes parse() throw.
    [[nodiscard]] Json readFile() const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        return Json::parse(file.readAll().toStdString());
    }

    QTemporaryDir _dir;
};

// What a newer version may have stored: values of no preference type, under
// new keys and under keys this version reads as another type.
const Json kUnreadableMembers = Json::parse(R"({
    "quorbel_newer_layout": {"zoom": 2, "anchor": [true, null], "after": "z"},
    "quorbel_cleared": null,
    "quorbel_mixed": ["a", 1],
    "quorbel_nested_lists": [["a"], []],
    "quorbel_counter": 18446744073709551615,
    "quorbel_server_address": {"host": "studio", "port": 6789}
})");

// The inner scope destroys the first store before the second opens the file, so the values read
// below come from the disk and not from memory.
TEST_F(JsonFilePreferenceStoreTest, ReopenKeepsEveryType)
{
    {
        JsonFilePreferenceStore store(path());
        ASSERT_FALSE(store.openError());
        EXPECT_TRUE(TestSupport::run(store.setString("text", QStringLiteral("héllo \"quoted\""))).ok());
        EXPECT_TRUE(TestSupport::run(store.setBool("flag", true)).ok());
        EXPECT_TRUE(TestSupport::run(store.setInt("integer", 12)).ok());
        // A real with no fraction is the hard case: written as a bare 12 it would come back as an
        // integer.
        EXPECT_TRUE(TestSupport::run(store.setDouble("real", 12.0)).ok());
        EXPECT_TRUE(TestSupport::run(store.setStringList("list", {"a", "b"})).ok());
        EXPECT_TRUE(TestSupport::run(store.setStringList("empty", {})).ok());
        EXPECT_TRUE(TestSupport::run(store.setInt("gone", 1)).ok());
        EXPECT_TRUE(TestSupport::run(store.remove("gone")).ok());
    }
    JsonFilePreferenceStore reopened(path());
    ASSERT_FALSE(reopened.openError());
    EXPECT_EQ(reopened.getString("text"), QStringLiteral("héllo \"quoted\""));
    EXPECT_EQ(reopened.getBool("flag"), true);
    EXPECT_EQ(reopened.getInt("integer"), 12);
    EXPECT_EQ(reopened.getDouble("real"), 12.0);
    EXPECT_EQ(reopened.getInt("real"), std::nullopt);  // a real never reads back as an integer
    EXPECT_EQ(reopened.getStringList("list"), QStringList({"a", "b"}));
    EXPECT_EQ(reopened.getStringList("empty"), QStringList());
    EXPECT_FALSE(reopened.contains("gone"));
}

TEST_F(JsonFilePreferenceStoreTest, CorruptFileIsReportedAndNeverOverwritten)
{
    // The text stops inside a string, with no closing quote or brace, as if a write had been cut
    // short.
    const QByteArray damaged = "{\"quorbel_install_id\": \"a1b2";
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    JsonFilePreferenceStore store(path());
    ASSERT_TRUE(store.openError().has_value());
    EXPECT_TRUE(store.openError()->contains(QStringLiteral("is not valid JSON")));
    const PreferenceWriteResult result = TestSupport::run(store.setString("key", QStringLiteral("value")));
    EXPECT_FALSE(result.ok());
    // A write still under way could change the file after the comparison, so the store is drained
    // first.
    store.waitForWrites();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(JsonFilePreferenceStoreTest, BurstOfWritesReachesTheDiskInOrder)
{
    {
        JsonFilePreferenceStore store(path());
        // All 200 writes are begun before the first result is awaited, so they pile up. The value
        // on disk must be the last one begun, 199; a write landing out of order could leave an
        // older number.
        std::vector<QCoro::Task<PreferenceWriteResult>> writes;
        for (int i = 0; i < 200; ++i)
            writes.push_back(store.setInt("counter", i));
        for (auto& write : writes)
            EXPECT_TRUE(TestSupport::run(std::move(write)).ok());
    }
    JsonFilePreferenceStore reopened(path());
    EXPECT_EQ(reopened.getInt("counter"), 199);
}

TEST_F(JsonFilePreferenceStoreTest, UnwritableFolderFailsTheWrite)
{
    // No folder can be created under /proc, even by root, so the write fails whichever user runs
    // the tests.
    JsonFilePreferenceStore store(QStringLiteral("/proc/quorbel-no-such-place/preferences.json"));
    const PreferenceWriteResult result = TestSupport::run(store.setInt("a", 1));
    EXPECT_FALSE(result.ok());
}

TEST_F(JsonFilePreferenceStoreTest, UnreadableMembersReadAsAbsentAndSurviveWrites)
{
    Json stored = kUnreadableMembers;
    stored["quorbel_mix_quality"] = 3;  // read as text, so a number is none
    writeFile(stored);
    JsonFilePreferenceStore store(path());
    ASSERT_FALSE(store.openError());
    for (const auto& member : kUnreadableMembers.items()) {
        const QString key = QString::fromStdString(member.key());
        SCOPED_TRACE(member.key());
        EXPECT_FALSE(store.contains(key));
        EXPECT_EQ(store.value(key), std::nullopt);
    }
    EXPECT_EQ(store.getString("quorbel_mix_quality"), std::nullopt);

    // A write to an unrelated key is enough to show what saving does to members the store could
    // not read.
    EXPECT_TRUE(TestSupport::run(store.setBool("flag", true)).ok());
    Json expected = stored;
    expected["flag"] = true;
    const Json written = readFile();
    for (const auto& member : expected.items()) {
        SCOPED_TRACE(member.key());
        ASSERT_TRUE(written.contains(member.key()));
        EXPECT_EQ(written[member.key()], member.value());  // nested members in their order too
    }
    // The loop finds members that were lost or changed; equal sizes also rule out extra ones.
    EXPECT_EQ(written.size(), expected.size());
}

// An unreadable value is kept only while its key is left alone. Setting the key must not bring the
// old object back beside the new text, and removing it must take the hidden value out of the file.
TEST_F(JsonFilePreferenceStoreTest, WritingOrRemovingAnUnreadableKeyReplacesItsValue)
{
    writeFile(kUnreadableMembers);
    {
        JsonFilePreferenceStore store(path());
        EXPECT_TRUE(TestSupport::run(store.setString("quorbel_server_address", QStringLiteral("studio:6789"))).ok());
        EXPECT_TRUE(TestSupport::run(store.remove("quorbel_newer_layout")).ok());
        EXPECT_EQ(store.getString("quorbel_server_address"), QStringLiteral("studio:6789"));
    }
    const Json written = readFile();
    EXPECT_EQ(written["quorbel_server_address"], "studio:6789");
    EXPECT_FALSE(written.contains("quorbel_newer_layout"));
    // This key was not touched. Its value is 2^64 - 1, too large for a signed 64-bit integer, and
    // must survive without rounding or wrapping.
    EXPECT_EQ(written["quorbel_counter"], kUnreadableMembers["quorbel_counter"]);
    JsonFilePreferenceStore reopened(path());
    EXPECT_EQ(reopened.getString("quorbel_server_address"), QStringLiteral("studio:6789"));
}

// A member to store, and whether it should still be in the file after the store has opened it and
// saved.
struct SizedValue {
    const char* key;
    Json value;
    bool kept;
};

TEST_F(JsonFilePreferenceStoreTest, OversizedValuesAreDroppedAndLoggedOnceTheLogIsOpen)
{
    // The limit applies to the value as JSON text. A string of limit - 2 characters plus two
    // quotes is exactly the limit and stays; one of limit - 1 comes to limit + 1 and is dropped.
    const std::size_t limit = JsonFilePreferenceStore::kMaxValueBytes;
    // Two halves already make up about the whole limit, and their quotes, comma and brackets push
    // the list over it. One half inside an object stays well below.
    const std::string half(limit / 2, 'x');
    const std::vector<SizedValue> cases = {
        {"text_at_the_limit", std::string(limit - 2, 'x'), true},  // its quotes make up the limit
        {"text_over_the_limit", std::string(limit - 1, 'x'), false},
        {"list_over_the_limit", Json::array({half, half}), false},
        {"unreadable_over_the_limit", Json::object({{"blob", Json::array({half, half})}}), false},
        {"unreadable_small", Json::object({{"blob", half}}), true},
        {"small", "kept", true},
    };
    Json stored = Json::object();
    for (const SizedValue& sized : cases)
        stored[sized.key] = sized.value;
    writeFile(stored);

    AppLogCapture log;
    JsonFilePreferenceStore store(path());
    ASSERT_FALSE(store.openError());
    EXPECT_TRUE(log.lines().isEmpty());  // nothing reaches the log before start-up has opened it
    store.logDroppedValues();
    // Makes the store save, so the file read below shows which values were left out.
    EXPECT_TRUE(TestSupport::run(store.setBool("flag", true)).ok());
    const QStringList lines = log.lines();
    const Json written = readFile();
    for (const SizedValue& sized : cases) {
        SCOPED_TRACE(sized.key);
        EXPECT_EQ(written.contains(sized.key), sized.kept);
        // Only strings are asked for through the store: a small unreadable object stays in the
        // file, yet contains() answers false for it.
        if (sized.value.is_string()) {
            EXPECT_EQ(store.contains(sized.key), sized.kept);
        }
        const QString line = QStringLiteral("[warn] [preferences] dropped the stored preference \"%1\": its value is "
                                            "larger than %2 bytes")
                                 .arg(QString::fromLatin1(sized.key))
                                 .arg(limit);
        // A dropped value must have exactly this line and a kept one must not. The failure message
        // is cut to 2000 characters.
        EXPECT_EQ(lines.contains(line), !sized.kept) << lines.join(u'\n').left(2000).toStdString();
    }
}

}  // namespace
