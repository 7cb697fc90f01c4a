/*
 * Checks how the filter store loads saved filters and how it writes changes back. Loading drops
 * tokens that cannot filter and writes nothing itself. After loading, each change adds a write
 * step to a queue; a step saves the filters and the sort as they are when it starts, not when it
 * was queued. One test uses a plain in-memory store, the other a slow one on a virtual clock, so
 * that steps overlap with later changes.
 */
#include "state/library/library_filter_store.h"

#include "platform/virtual_clock.h"
#include "support/app_log_capture.h"
#include "support/memory_preference_store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <QCoroTask>

namespace {

using Written = std::pair<QString, PreferenceValue>;

// Preferences whose writes each take 10 ms of a virtual clock, so several
// writes can be waiting at once; writes to a chosen key fail.
class SlowPreferenceStore final : public PreferenceStore {
public:
    explicit SlowPreferenceStore(VirtualClock& clock) : _clock(clock) {}

    [[nodiscard]] bool contains(const QString& key) const override { return _values.contains(key); }
    [[nodiscard]] std::optional<PreferenceValue> value(const QString& key) const override
    {
        return _values.contains(key) ? std::optional(_values.value(key)) : std::nullopt;
    }
    QCoro::Task<PreferenceWriteResult> write(QString key, std::optional<PreferenceValue> value) override
    {
        // The wait comes before the key is checked, so a failing write takes as long as a good
        // one.
        co_await _clock.sleep(10);
        if (key == failingKey)
            co_return PreferenceWriteResult::failure(QStringLiteral("disk full"));
        // Recorded after the wait, so `written` lists the successful writes in the order they
        // finished; failed ones do not appear.
        written.emplace_back(key, *value);
        _values.insert(key, *value);
        co_return PreferenceWriteResult::success();
    }

    QString failingKey;
    std::vector<Written> written;

private:
    VirtualClock& _clock;
    QMap<QString, PreferenceValue> _values;
};

TEST(LibraryFilterStoreTest, LoadDropsInertTokensWithOneWarningAndMarksTheRestRestored)
{
    AppLogCapture log;
    const auto preferences = std::make_shared<MemoryPreferenceStore>();
    // One token that cannot filter and one that can, so the load has to drop the first without
    // losing the second.
    preferences->seed(LibraryFilterStore::kActiveKey,
                      QStringList{QStringLiteral("explicit"), QStringLiteral("genre:rock")});
    preferences->seed(LibraryFilterStore::kQuerySortKey, QStringLiteral("bpmDesc"));
    LibraryFilterStore store;
    QSignalSpy changes(&store, &ChangeNotifier::changed);

    store.load(preferences);

    EXPECT_EQ(store.active(), QStringList{QStringLiteral("genre:rock")});
    EXPECT_TRUE(store.filtersRestored());
    EXPECT_EQ(store.querySortName(), QStringLiteral("bpmDesc"));
    EXPECT_EQ(changes.count(), 2);
    // Compares the whole log, so a second warning or any other line would fail the test.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "[warn] [library-filter] dropping persisted filter(s) that cannot filter: explicit")});
    EXPECT_TRUE(preferences->writtenKeys().isEmpty()) << "loading writes nothing";

    // The axis already holds just this value, so the call neither writes nor ends the restored
    // state.
    store.setAxisValues(QStringLiteral("genre"), {QStringLiteral("rock")});
    EXPECT_TRUE(store.filtersRestored()) << "the same values change nothing";
    EXPECT_TRUE(preferences->writtenKeys().isEmpty());
    store.toggleFilter(QStringLiteral("explicit"));
    EXPECT_TRUE(store.filtersRestored()) << "switching on the inert token is refused";
    EXPECT_TRUE(log.contains(QStringLiteral("refusing to switch on inert filter \"explicit\"")));
}

TEST(LibraryFilterStoreTest, WritesRunInOrderWithTheStateOfTheirOwnMomentAndPastAFailure)
{
    VirtualClock clock;
    const auto preferences = std::make_shared<SlowPreferenceStore>(clock);
    LibraryFilterStore store;
    store.toggleFilter(QStringLiteral("genre:pop"));
    EXPECT_EQ(store.pendingWrites(), 0) << "nothing is written before load";

    store.load(preferences);
    preferences->failingKey = LibraryFilterStore::kLegacySortKey;
    store.toggleFilter(QStringLiteral("energy:low"));  // runs at once with these two tokens
    store.setQuerySortName(QStringLiteral("titleDesc"));
    store.toggleFilter(QStringLiteral("genre:pop"));   // both later steps see it switched off
    // Three changes were made, but the first step is already running, so only the other two are
    // waiting.
    EXPECT_EQ(store.pendingWrites(), 2);
    // At 10 ms a write, this is far more time than the three steps need.
    clock.advanceMs(1000);

    const QStringList both{QStringLiteral("genre:pop"), QStringLiteral("energy:low")};
    const QStringList last{QStringLiteral("energy:low")};
    // Two lines for each of the three steps. The first step still writes `recentlyAdded` although
    // the sort had changed before that write ran, so its values were fixed at its start. The
    // second step was queued by the sort change but starts after the last toggle, so it already
    // saves the shorter list, and the third repeats the same values.
    const std::vector<Written> expected{
        {LibraryFilterStore::kActiveKey, both},
        {LibraryFilterStore::kQuerySortKey, QStringLiteral("recentlyAdded")},
        {LibraryFilterStore::kActiveKey, last},
        {LibraryFilterStore::kQuerySortKey, QStringLiteral("titleDesc")},
        {LibraryFilterStore::kActiveKey, last},
        {LibraryFilterStore::kQuerySortKey, QStringLiteral("titleDesc")},
    };
    EXPECT_EQ(preferences->written, expected) << "the failing legacy-sort write stops nothing";
    EXPECT_EQ(store.pendingWrites(), 0);
}

}  // namespace
