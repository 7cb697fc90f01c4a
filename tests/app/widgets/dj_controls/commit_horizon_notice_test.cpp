/*
 * Checks the sentence that tells a user how soon a change will be heard. One test sets the horizon
 * on the plain notice directly; the other loads sections into a mix store and expects the live
 * notice to follow without being told. Both compare the visible labels by object name.
 */
#include "widgets/dj_controls/commit_horizon_notice.h"
#include "widgets/dj_controls/live_commit_horizon_notice.h"

#include "platform/virtual_clock.h"
#include "state/mix_store.h"
#include "support/demo_mix_loader.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The texts of the notice's shown lines, by key.
QMap<QString, QString> shownLines(const QWidget& notice)
{
    // A map keyed by object name makes the comparison independent of the order in which labels are
    // found. Hidden labels are left out, so a line that should have gone shows up as a difference
    // only if it is still visible.
    QMap<QString, QString> lines;
    for (const QLabel* label : notice.findChildren<QLabel*>())
        if (label->isVisible())
            lines.insert(label->objectName(), label->text());
    return lines;
}

TEST(CommitHorizonNoticeTest, SaysHowSoonAChangeWillPlay)
{
    struct Case {
        const char* name;
        std::optional<qint64> partsAhead;
        std::optional<double> secondsAhead;
        QMap<QString, QString> lines;
    };
    // 95.4 seconds is worded as 95, which is 1m 35s. Zero parts and an unknown number of parts
    // differ: both leave out the count, but the unknown one gets its own wording.
    const Case cases[] = {
        {"nothing_known", std::nullopt, std::nullopt,
         {{"commit_horizon_unknown", QStringLiteral("Can't tell yet when a change will play.")}}},
        {"three_parts_and_95_4_seconds", 3, 95.4,
         {{"commit_horizon_headline", QStringLiteral("Changes play in about 1m 35s, after 3 locked-in parts.")}}},
        {"one_part", 1, 44.0,
         {{"commit_horizon_headline", QStringLiteral("Changes play in about 44s, after 1 locked-in part.")}}},
        {"no_part_ahead", 0, 12.0,
         {{"commit_horizon_headline", QStringLiteral("Changes play in about 12s.")}}},
        {"time_without_parts", std::nullopt, 61.0,
         {{"commit_horizon_headline", QStringLiteral("Changes you make now play in about 1m 1s.")}}},
        {"parts_without_time", 2, std::nullopt,
         {{"commit_horizon_unknown", QStringLiteral("Can't tell yet when a change will play.")},
          {"commit_horizon_detail", QStringLiteral("2 parts ahead are locked in.")}}},
    };
    // One notice serves every case, so lines shown for an earlier case have to disappear in the
    // next.
    CommitHorizonNotice notice;
    notice.show();
    EXPECT_EQ(notice.objectName(), CommitHorizonNotice::kKey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notice.setHorizon(CommitHorizon{c.partsAhead, c.secondsAhead, std::nullopt});
        EXPECT_EQ(shownLines(notice), c.lines);
    }
}

TEST(CommitHorizonNoticeTest, TheLiveNoticeFollowsTheReportedPosition)
{
    VirtualClock clock;
    MixStore store(clock);
    LiveCommitHorizonNotice notice(&store);
    notice.show();
    EXPECT_EQ(shownLines(notice).value(QStringLiteral("commit_horizon_unknown")),
              QStringLiteral("Can't tell yet when a change will play."));

    // Two sections of 16 downbeats at 124 BPM, 8 downbeats into the first.
    TestSupport::loadSections(store, {TestSupport::plainSection(0, 16, 0), TestSupport::plainSection(16, 16, 1)}, 8);
    // The 8 downbeats left in the first section and the 16 of the second make 24. At four beats
    // each and 124 BPM that is 96 * 60 / 124, about 46.5 seconds, shown as 46s. The second section
    // is the one locked-in part.
    EXPECT_EQ(shownLines(notice).value(QStringLiteral("commit_horizon_headline")),
              QStringLiteral("Changes play in about 46s, after 1 locked-in part."));
}

}  // namespace
