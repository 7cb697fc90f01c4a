/*
 * Runs a daily byte budget for log uploads against an in-memory preference store and a settable
 * clock, then checks what is thrown and what remains stored. The budget keeps a UTC day and a byte
 * count under two keys, which tests seed before a charge and read back after it. The store's list
 * of written keys shows whether a refused charge touched storage. Charges run to completion
 * through the task runner, so a failure surfaces as an exception in the test body.
 */
#include "services/app_log/metered_log_upload_budget.h"

#include "platform/virtual_clock.h"
#include "services/app_log/log_upload_deferred.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "utils/argument_error.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

qint64 utcMs(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch();
}

class MeteredLogUploadBudgetTest : public ::testing::Test {
protected:
    void charge(qint64 bytes) { TestSupport::run(budget.charge(bytes)); }

    // Members are initialised in declaration order, so the store and the clock must stay above the
    // budget that is constructed from them.
    MemoryPreferenceStore preferences;
    // One minute before UTC midnight, so a small clock step is enough to begin a new budget day.
    VirtualClock clock{utcMs(2024, 3, 5, 23, 59)};
    MeteredLogUploadBudget budget{preferences, clock};
};

TEST_F(MeteredLogUploadBudgetTest, ACapPassedTodayDefersAndWritesNothingUntilTheUtcDayChanges)
{
    preferences.seed(MeteredLogUploadBudget::kDayKey, QStringLiteral("2024-03-05"));
    // Leaves 97152 bytes under the cap of 2097152, so a charge of 100000 would overshoot by 2848.
    preferences.seed(MeteredLogUploadBudget::kBytesKey, qint64(2000000));

    try {
        charge(100000);
        FAIL() << "the charge passed the cap";
    } catch (const LogUploadDeferred& deferred) {
        EXPECT_EQ(deferred.reason(),
                  QStringLiteral("metered log-upload budget spent for 2024-03-05 (2000000 + 100000 > 2097152 bytes)"));
    }
    EXPECT_TRUE(preferences.writtenKeys().isEmpty());

    // The same charge now passes because the count restarts at zero on the new day instead of
    // continuing from 2000000.
    clock.setWallMs(utcMs(2024, 3, 6, 0, 0));
    charge(100000);
    EXPECT_EQ(preferences.getString(MeteredLogUploadBudget::kDayKey), QStringLiteral("2024-03-06"));
    EXPECT_EQ(preferences.getInt(MeteredLogUploadBudget::kBytesKey), 100000);
    // Seeded values do not count as writes, so this list holds just the successful charge: the day
    // first, then the count.
    EXPECT_EQ(preferences.writtenKeys(),
              (QStringList{MeteredLogUploadBudget::kDayKey, MeteredLogUploadBudget::kBytesKey}));
}

TEST_F(MeteredLogUploadBudgetTest, ChargesAddUpToExactlyTheCap)
{
    // 2097000 + 152 is exactly 2097152. Reaching the cap is allowed, and only a total above it is
    // deferred.
    charge(2097000);
    charge(152);
    EXPECT_EQ(preferences.getInt(MeteredLogUploadBudget::kBytesKey), 2097152);
    EXPECT_THROW(charge(1), LogUploadDeferred);
}

TEST_F(MeteredLogUploadBudgetTest, CorruptStoredValuesFailEveryChargeAndStayAsTheyAre)
{
    struct Case {
        const char* name;
        PreferenceValue day;
        // Empty means the key is not seeded at all, which the error message reports as null.
        std::optional<PreferenceValue> bytes;
        QString message;
    };
    // The count rows use the clock's own day, since a count stored for another day would not be
    // looked at. The third row has full-width digits, so a day is accepted only in plain ASCII
    // form with zero-padded fields.
    const std::vector<Case> cases{
        {"no_such_date", QStringLiteral("2024-02-30"), qint64(0), "corrupt metered log-upload day: 2024-02-30"},
        {"short_fields", QStringLiteral("2024-3-5"), qint64(0), "corrupt metered log-upload day: 2024-3-5"},
        {"other_digits", QStringLiteral("２０２４-03-05"), qint64(0), "corrupt metered log-upload day: ２０２４-03-05"},
        {"day_not_text", qint64(20240305), qint64(0), "corrupt metered log-upload day: 20240305"},
        {"count_is_text", QStringLiteral("2024-03-05"), QStringLiteral("12"), "corrupt metered log-upload byte count: 12"},
        {"count_negative", QStringLiteral("2024-03-05"), qint64(-1), "corrupt metered log-upload byte count: -1"},
        {"count_missing", QStringLiteral("2024-03-05"), std::nullopt, "corrupt metered log-upload byte count: null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferenceStore stored;
        stored.seed(MeteredLogUploadBudget::kDayKey, c.day);
        if (c.bytes)
            stored.seed(MeteredLogUploadBudget::kBytesKey, *c.bytes);
        MeteredLogUploadBudget corrupt(stored, clock);
        // The second attempt proves that the first failure did not reset or repair the stored
        // value.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                TestSupport::run(corrupt.charge(10));
                ADD_FAILURE() << "a corrupt value was charged";
            } catch (const StateError& error) {
                EXPECT_EQ(QString::fromUtf8(error.what()), c.message);
            }
        }
        EXPECT_TRUE(stored.writtenKeys().isEmpty());
    }
}

TEST_F(MeteredLogUploadBudgetTest, AnotherDaysCountIsNotExamined)
{
    preferences.seed(MeteredLogUploadBudget::kDayKey, QStringLiteral("2024-03-04"));
    // This text would be reported as corrupt under today's date. Under yesterday's date it is
    // replaced, and the new count is 10.
    preferences.seed(MeteredLogUploadBudget::kBytesKey, QStringLiteral("garbage"));
    charge(10);
    EXPECT_EQ(preferences.getInt(MeteredLogUploadBudget::kBytesKey), 10);
}

TEST_F(MeteredLogUploadBudgetTest, RefusesANegativeCountAndReportsAnUnconfirmedWrite)
{
    try {
        charge(-1);
        ADD_FAILURE() << "a negative count was charged";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.name(), QStringLiteral("bytes"));
    }

    // The day is the first key written, so its failure is the one named in the message.
    preferences.failWritesTo(MeteredLogUploadBudget::kDayKey);
    try {
        charge(10);
        ADD_FAILURE() << "an unconfirmed write passed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "could not persist log-upload budget key quorbel_log_upload_metered_utc_day");
    }
}

}  // namespace
