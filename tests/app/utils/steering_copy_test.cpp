/*
 * Checks the sentence that says how many songs cannot follow a theme, and the mapping from two
 * legacy reason texts to codes. The sentence needs a count above zero and also a code or a reason
 * that is not blank. The code then decides the wording, and the count decides between singular and
 * plural.
 */
#include "utils/steering_copy.h"

#include <gtest/gtest.h>

namespace {

// The spaces at both ends make a match depend on trimming the reason first.
const QString kLegacyUnreadable = QStringLiteral(" the record of what their analysis was missing could not be read ");
const QString kLegacyEmbeddings = QStringLiteral("their analysis arrived without the semantic embeddings theme steering needs");

TEST(SteeringCopyTest, ShortfallSentenceByCountCodeAndReason)
{
    // A given code wins: "code_wins_over_reason" carries the embeddings text but gets the
    // unreadable sentence. With no code, the reason is mapped to one, and a reason that matches
    // neither text still gives the "missing" wording. In "no_code_no_reason" a blank reason and an
    // empty code count as absent, so even 3 songs give no sentence.
    const struct {
        const char* name;
        std::optional<qint64> count;
        std::optional<QString> reason;
        std::optional<QString> code;
        std::optional<QString> sentence;
    } cases[] = {
        {"no_count", std::nullopt, kLegacyUnreadable, QStringLiteral("record_unreadable"), std::nullopt},
        {"zero_count", 0, kLegacyUnreadable, QStringLiteral("record_unreadable"), std::nullopt},
        {"no_code_no_reason", 3, QStringLiteral("   "), QString(), std::nullopt},
        {"legacy_unreadable", 3, kLegacyUnreadable, std::nullopt,
         QStringLiteral("3 songs can't match a theme, and the reason couldn't be read.")},
        {"legacy_embeddings", 1, kLegacyEmbeddings, std::nullopt, QStringLiteral("1 song is missing the analysis a theme needs.")},
        {"unknown_reason", 2, QStringLiteral("something else"), std::nullopt, QStringLiteral("2 songs are missing the analysis a theme needs.")},
        {"code_wins_over_reason", 1, kLegacyEmbeddings, QStringLiteral("record_unreadable"),
         QStringLiteral("1 song can't match a theme, and the reason couldn't be read.")},
        {"other_code", 4, std::nullopt, QStringLiteral("embeddings_missing"), QStringLiteral("4 songs are missing the analysis a theme needs.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SteeringCopy::steeringShortfallSentence(c.count, c.reason, c.code), c.sentence);
    }
}

TEST(SteeringCopyTest, LegacyCodesComeOnlyFromTheTwoExactSentences)
{
    EXPECT_EQ(SteeringCopy::legacyShortfallCode(kLegacyUnreadable), QStringLiteral("record_unreadable"));
    EXPECT_EQ(SteeringCopy::legacyShortfallCode(kLegacyEmbeddings), QStringLiteral("embeddings_missing"));
    // The comparison minds the case, so the same words in capitals give no code, like a reason
    // that is unknown.
    EXPECT_FALSE(SteeringCopy::legacyShortfallCode(kLegacyEmbeddings.toUpper()));
    EXPECT_FALSE(SteeringCopy::legacyShortfallCode(std::nullopt));
}

}  // namespace
