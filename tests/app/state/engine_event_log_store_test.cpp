/*
 * Checks that EngineEventLogStore holds the ten newest events, newest first, and that a second
 * store bound to the same persistence and key reads the same list back.
 */
#include "state/engine_event_log_store.h"

#include "services/app_log/engine_event_log_persistence.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("127.0.0.1:6789");

// Event n lies n seconds after a fixed time and carries n in its text, so the summaries alone show
// the order.
EngineEvent event(int n)
{
    return EngineEvent{EngineEventKind::queuedDropFulfilled,
                       QDateTime::fromMSecsSinceEpoch(1709622489000LL + n * 1000LL, Qt::UTC), QStringLiteral("drop %1").arg(n)};
}

QStringList summaries(const QList<EngineEvent>& events)
{
    QStringList texts;
    for (const EngineEvent& item : events)
        texts.append(item.summary());
    return texts;
}

TEST(EngineEventLogStoreTest, KeepsTheTenNewestFirstAndPersistsEachUnderTheBoundAddress)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto persistence = std::make_shared<EngineEventLogPersistence>(root.filePath(QStringLiteral("log")));
    EngineEventLogStore store;
    store.bindPersistence(persistence, kKey);
    QSignalSpy changed(&store, &EngineEventLogStore::changed);

    for (int n = 1; n <= 11; ++n)
        store.record(event(n));
    EXPECT_EQ(changed.count(), 11);
    QStringList newestFirst;
    // Eleven events went in and ten are kept: drop 11 down to drop 2, while drop 1 has fallen out.
    for (int n = 11; n >= 2; --n)
        newestFirst.append(QStringLiteral("drop %1").arg(n));
    EXPECT_EQ(summaries(store.events()), newestFirst);

    // Recording does not wait for its writes. Without this line the second store could read a log
    // that is not complete yet.
    persistence->waitForWrites();
    EngineEventLogStore nextRun;
    nextRun.bindPersistence(persistence, kKey);
    TestSupport::run(nextRun.rehydrateFromPersistence());
    EXPECT_EQ(summaries(nextRun.events()), newestFirst);
}

}  // namespace
