/*
 * Checks that the song list model repeats each change of its store as the matching Qt model
 * signal, and that scrolling a very long list paints just the rows in view. The first test drives
 * one store through loading, exclusion, removal, moves and a new sort. After each step it compares
 * the ids of model and store and reads the recorded signals, while Qt's own model tester watches
 * for broken rules. The second counts paint calls through a delegate.
 */
#include "widgets/library/song_list_model.h"

#include "models/clip/query_clip_row.h"
#include "models/library_query/clip_query.h"
#include "models/library_query/field_sort.h"
#include "platform/virtual_clock.h"
#include "services/library/query_clips_request.h"
#include "state/library/query_library_store.h"
#include "support/synthetic_library_engine.h"
#include "support/task_runner.h"
#include "widgets/library/song_list_view.h"
#include "widgets/library/clip_row_tile.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <QCoroTask>

namespace {

ClipQuery songsBy(const QString& field, const QStringList& excluded = {})
{
    return ClipQuery(ClipQuery::Parts{
        .fields = {QStringLiteral("identity"), QStringLiteral("readiness"), QStringLiteral("curation"),
                   QStringLiteral("metrics")},
        .scope = QueryScope::catalog(excluded),
        .sort = {std::make_shared<const FieldSort>(field, SortDirection::asc)},
    });
}

// Collects what the model tester reports while it lives.
class ModelTestWarnings final {
public:
    // The handler is global to the process, so this object must exist before the tester starts
    // reporting, and the previous handler is put back when it goes.
    ModelTestWarnings() { _previous = qInstallMessageHandler(&ModelTestWarnings::record); }
    ~ModelTestWarnings() { qInstallMessageHandler(_previous); }

    // Static because a message handler is a plain function pointer and has no object to write to.
    // The list is not emptied between instances.
    static QStringList& lines()
    {
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        // Messages of other categories are dropped while this handler is installed, not passed on
        // to the previous one.
        if (QLatin1String(context.category) == QLatin1String("qt.modeltest"))
            lines().append(message);
    }

    QtMessageHandler _previous = nullptr;
};

// Every signal kind the model sent, in order.
class ModelSignals final {
public:
    // The connections capture this without a context object, so the model must send nothing once
    // the recorder is gone.
    explicit ModelSignals(QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            seen.append(QStringLiteral("inserted %1-%2").arg(first).arg(last));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            seen.append(QStringLiteral("removed %1-%2").arg(first).arg(last));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
            seen.append(QStringLiteral("moved %1 to %2").arg(first).arg(to));
        });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& top, const QModelIndex& bottom) {
            seen.append(QStringLiteral("changed %1-%2").arg(top.row()).arg(bottom.row()));
        });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { seen.append(QStringLiteral("reset")); });
    }

    // The signals since the last call, as "inserted 0-99 | changed 0-9".
    std::string take() { return std::exchange(seen, {}).join(QStringLiteral(" | ")).toStdString(); }

    QStringList seen;
};

QStringList idsOf(const SongListModel& model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row), SongListModel::ClipIdRole).toString());
    return ids;
}

QStringList idsOf(const QueryLibraryStore& store)
{
    QStringList ids;
    for (const QueryRowPtr& row : store.rows())
        ids.append(row->clipId);
    return ids;
}

TEST(SongListModelTest, FollowsEveryKindOfStoreChangeWithTheMatchingModelSignals)
{
    ModelTestWarnings warnings;
    VirtualClock clock;
    SyntheticLibraryEngine engine(300);
    QueryLibraryStore store(queryClipsThrough(engine.request()), clock);
    SongListModel model(&store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ModelSignals changes(model);
    // Runs the task to its end, then compares the full id order, which would show a wrong row even
    // where the signals look right.
    const auto step = [&](QCoro::Task<> task, const char* what) {
        TestSupport::run(std::move(task));
        EXPECT_TRUE(idsOf(model) == idsOf(store)) << what;
    };

    // The engine holds 300 songs and answers in windows of 100, so two windows are loaded after
    // the next step and a third stays unloaded.
    step(store.setQuery(songsBy(QStringLiteral("title"))), "first page");
    EXPECT_EQ(changes.take(), "inserted 0-99");
    step(store.loadMore(), "next page");
    EXPECT_EQ(changes.take(), "inserted 100-199");

    const QStringList excluded{store.rows().at(20)->clipId, store.rows().at(21)->clipId, store.rows().at(40)->clipId};
    step(store.setQuery(songsBy(QStringLiteral("title"), excluded)), "excluded songs");
    // Starting from 200 rows, the higher row 40 goes first so that 20 and 21 keep their numbers.
    // That leaves 197 rows, 0 to 196, which the answer updates before it adds 197 to 199 and
    // brings the window back to 200.
    EXPECT_EQ(changes.take(), "removed 40-40 | removed 20-21 | changed 0-196 | inserted 197-199")
        << "the rows drop at once; the in-place answer for the window shown before updates and refills it";

    step(store.refreshInPlace(), "in place");
    EXPECT_EQ(changes.take(), "changed 0-199");

    // The id is passed in lower case, so the removal has to match without regard to case.
    store.removeRow(store.rows().at(3)->clipId.toLower());
    // Qt reports the row that the moved one is placed before, counted before the move. Going down
    // to 150 is therefore reported as 151, while going up to 2 stays 2.
    store.moveRow(5, 150);
    store.moveRow(120, 2);
    EXPECT_TRUE(idsOf(model) == idsOf(store));
    EXPECT_EQ(changes.take(), "removed 3-3 | moved 5 to 151 | moved 120 to 2");

    // A new sort can change every position, so a single reset is expected in place of many moves.
    step(store.setQuery(songsBy(QStringLiteral("bpm"))), "another order");
    EXPECT_EQ(changes.take(), "reset");
    EXPECT_TRUE(ModelTestWarnings::lines().isEmpty()) << ModelTestWarnings::lines().join(u'\n').toStdString();
}

// Counts the rows it paints.
class CountingDelegate final : public ClipRowTile {
public:
    using ClipRowTile::ClipRowTile;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painted.append(index.row());
        ClipRowTile::paint(painter, option, index);
    }

    // Mutable because paint() is const.
    mutable QList<int> painted;
};

TEST(SongListModelTest, ScrollingFiftyThousandSongsByAPagePaintsOnlyTheRowsInView)
{
    VirtualClock clock;
    SyntheticLibraryEngine engine(50'000);
    // Makes the engine answer with all songs at once, so the view really holds 50,000 rows.
    engine.setIgnorePages(true);
    QueryLibraryStore store(queryClipsThrough(engine.request()), clock);
    TestSupport::run(store.setQuery(songsBy(QStringLiteral("title"))), 30'000);
    ASSERT_EQ(store.rows().size(), 50'000);

    SongListModel model(&store);
    SongListView view;
    // The view doesn't take ownership in setItemDelegate(), so the delegate gets it as its parent.
    auto* delegate = new CountingDelegate(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Handles paints still waiting from the first show, which would otherwise be counted after the
    // list is cleared.
    QCoreApplication::processEvents();

    QScrollBar* bar = view.verticalScrollBar();
    const int lastShownBefore = view.indexAt(QPoint(1, view.viewport()->height() - 1)).row();
    delegate->painted.clear();
    bar->setValue(bar->value() + bar->pageStep());
    // Paints at once, where update() would only queue it, so the list is filled before it is read.
    view.viewport()->repaint();

    const int firstShown = view.indexAt(QPoint(1, 0)).row();
    const int lastShown = view.indexAt(QPoint(1, view.viewport()->height() - 1)).row();
    ASSERT_FALSE(delegate->painted.isEmpty());
    // The row that was last may still come first, as it can have been cut at the lower edge: with
    // 19 last before, 19 or higher passes.
    EXPECT_GT(firstShown, lastShownBefore - 1) << "the view moved by a page";
    EXPECT_LE(delegate->painted.size(), lastShown - firstShown + 1) << "each row in view is painted once";
    for (const int row : std::as_const(delegate->painted)) {
        EXPECT_GE(row, firstShown);
        EXPECT_LE(row, lastShown);
    }
}

}  // namespace
