/*
 * Checks how a taxonomy path becomes a label: the pieces between hyphen runs are trimmed, empty
 * ones dropped and the rest joined with slashes, while a path without pieces stays as it is,
 * trimmed.
 */
#include "utils/taxonomy_labels.h"

#include <gtest/gtest.h>

namespace {

TEST(TaxonomyLabelsTest, LevelsSplitAtRunsOfTwoOrMoreHyphens)
{
    const struct {
        const char* path;
        const char* label;
    } cases[] = {
        {"electronic--house", "electronic / house"},
        {"rock---  indie rock", "rock / indie rock"},
        {"hip-hop", "hip-hop"},
        {"  hip-hop ", "hip-hop"},
        {"----", "----"},
        {" -- ", "--"},
        {"--jazz--", "jazz"},
        {"a--b-----c", "a / b / c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TaxonomyLabels::taxonomyLabel(QString::fromUtf8(c.path)), QString::fromUtf8(c.label));
    }
}

}  // namespace
