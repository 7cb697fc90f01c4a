#include "platform/json_file_preference_store.h"
#include "support/task_runner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <QCoroTask>

namespace {

class JsonFilePreferenceStoreTest : public ::testing::Test {
protected:
    QString path() const { return _dir.filePath(QStringLiteral("preferences.json")); }
    QTemporaryDir _dir;
};

TEST_F(JsonFilePreferenceStoreTest, ReopenKeepsEveryType)
{
    {
        JsonFilePreferenceStore store(path());
        ASSERT_FALSE(store.openError());
        EXPECT_TRUE(TestSupport::run(store.setString("text", QStringLiteral("héllo \"quoted\""))).ok());
        EXPECT_TRUE(TestSupport::run(store.setBool("flag", true)).ok());
        EXPECT_TRUE(TestSupport::run(store.setInt("integer", 12)).ok());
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
    store.waitForWrites();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(JsonFilePreferenceStoreTest, BurstOfWritesReachesTheDiskInOrder)
{
    {
        JsonFilePreferenceStore store(path());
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
    JsonFilePreferenceStore store(QStringLiteral("/proc/quorbel-no-such-place/preferences.json"));
    const PreferenceWriteResult result = TestSupport::run(store.setInt("a", 1));
    EXPECT_FALSE(result.ok());
}

}  // namespace
