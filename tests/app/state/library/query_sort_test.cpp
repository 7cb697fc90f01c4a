/*
 * Checks that a stored sort name resolves to a sort, with a logged fallback for an unknown one,
 * and that an axis words its label after the sort passed in.
 */
#include "state/library/query_sort.h"

#include "state/library/query_sort_axis.h"
#include "support/app_log_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(QuerySortTest, AnUnknownStoredNameFallsBackToRecentlyAddedWithAWarning)
{
    AppLogCapture log;
    // No stored name also gives recentlyAdded, but silently; a name that is present and unknown is
    // what earns the warning.
    EXPECT_EQ(QuerySort::byName(std::nullopt), QuerySort::recentlyAdded);
    EXPECT_EQ(QuerySort::byName(QStringLiteral("durationDesc")), QuerySort::durationDesc);
    EXPECT_TRUE(log.lines().isEmpty());

    EXPECT_EQ(QuerySort::byName(QStringLiteral("bogus")), QuerySort::recentlyAdded);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "[warn] [library-sort] ignoring unknown stored sort \"bogus\" \u2014 falling back to recentlyAdded")});
}

TEST(QuerySortTest, AnAxisLabelNamesTheChosenDirection)
{
    const QuerySortAxis& title = QuerySortAxis::libraryAxes().at(1);
    EXPECT_EQ(title.labelFor(QuerySort::titleDesc), QStringLiteral("Title Z\u2013A"));
    // bpmAsc is no choice of the title axis, so the label comes without a direction.
    EXPECT_EQ(title.labelFor(QuerySort::bpmAsc), QStringLiteral("Title"));
    EXPECT_EQ(QuerySortAxis::playlistAxes().front().labelFor(QuerySort::defaultOrder), QStringLiteral("Manual"));
    EXPECT_EQ(QuerySort::addContextAxes(QStringLiteral("Gym")).front().label(), QStringLiteral("Best match to Gym"));
}

}  // namespace
