#include "widgets/timeline/vocal_rect_builder.h"

#include "constants/lane_colors.h"
#include "constants/lane_ids.h"
#include "models/mix/vocal_line_view.h"

#include <gtest/gtest.h>

namespace {

struct ArtCase {
    const char* name;
    double pixelsPerDownbeat;
    QList<WordTiming> words;
};

class VocalRectWordsBesideArt : public ::testing::TestWithParam<ArtCase> {};

// The art square is as wide as the run is high; words sung while it shows
// start after it and never cover one another within a row.
TEST_P(VocalRectWordsBesideArt, NoWordStartsOnTheArtOrOnTheWordBeforeItInItsRow)
{
    VocalLineView line;
    line.clipId = QStringLiteral("song");
    line.text = QStringLiteral("Turn it up until the walls shake");
    line.startDownbeat = 10;
    line.endDownbeat = 14;
    line.words = GetParam().words;

    VocalRectInputs inputs;
    inputs.key = QStringLiteral("vl:song@10.0#0");
    inputs.line = &line;
    inputs.laneColor = laneColorFor(LaneIds::kLine);
    inputs.top = 3;
    inputs.height = 86;
    inputs.originDownbeat = 0;
    inputs.pixelsPerDownbeat = GetParam().pixelsPerDownbeat;
    inputs.detailed = true;

    for (const bool hasArt : {false, true}) {
        SCOPED_TRACE(hasArt ? "with art" : "without art");
        inputs.hasArt = hasArt;
        const RollDisplayItem rect = VocalRectBuilder::build(inputs);
        // A chip's box reaches 2 px left of its text: the text of the first word may start at the run's
        // edge when there is no art, a box never reaches onto the art.
        const double firstBox = hasArt ? rect.rect.left() + inputs.height : rect.rect.left() - 2;
        QList<const RollDisplayItem*> chips;
        for (const RollDisplayItem& part : rect.children) {
            if (part.kind == RollItemKind::WordChip)
                chips.append(&part);
        }
        ASSERT_EQ(chips.size(), 7);
        EXPECT_EQ(chips.first()->wordStart, 10) << "the first word keeps its timing";
        for (int i = 0; i < chips.size(); ++i) {
            SCOPED_TRACE(chips[i]->text.toStdString());
            EXPECT_GE(chips[i]->rect.left(), firstBox);
            for (int before = 0; before < i; ++before) {
                if (chips[before]->rect.top() == chips[i]->rect.top()) {
                    EXPECT_LE(chips[before]->rect.right(), chips[i]->rect.left()) << chips[before]->text.toStdString();
                }
            }
        }
        if (!hasArt) {
            EXPECT_EQ(chips.first()->rect.left() + 2, rect.rect.left()) << "with no art the first word sits at the run's start";
        }
    }
}

QList<WordTiming> evenly(double start, double step, int count)
{
    QList<WordTiming> words;
    for (int i = 0; i < count; ++i)
        words.append({start + i * step, start + (i + 1) * step, 1});
    return words;
}

INSTANTIATE_TEST_SUITE_P(Timeline, VocalRectWordsBesideArt,
                         ::testing::Values(ArtCase{"spread", 200, evenly(10, 0.5, 7)},
                                           ArtCase{"crowded_at_the_start", 200, evenly(10, 0.1, 7)},
                                           ArtCase{"zoomed_in", 400, evenly(10, 0.5, 7)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
