#include "services/mix/roll_edit_request.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(RollEditRequestTest, AnAdvanceNamesThePartOnlyWithoutASegref)
{
    EXPECT_EQ(RollEditRequests::advanceMashupVocal(QStringLiteral("section"), QStringLiteral("ref-b"), std::nullopt)
                  .frame()
                  .dump(),
              R"({"action":"advance_mashup_vocal","segmentref_index":0,"segref_id":"ref-b","lane":"section"})");
    EXPECT_EQ(RollEditRequests::advanceMashupVocal(QStringLiteral("section"), std::nullopt, 4).frame().dump(),
              R"({"action":"advance_mashup_vocal","compseg_index":4,"segmentref_index":0,"lane":"section"})");
}

}  // namespace
