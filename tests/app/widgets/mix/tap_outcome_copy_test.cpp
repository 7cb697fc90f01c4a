/*
 * Checks the sentences for a tap that didn't take effect. A refusal's code, reason and message
 * choose a cause, with the first matching row winning. The whole message then joins the action's
 * label with that cause, or with the advice to check the connection; a busy host gets one fixed
 * sentence.
 */
#include "widgets/mix/tap_outcome_copy.h"

#include "models/engine/tap_refusal.h"

#include <gtest/gtest.h>

namespace {

struct CauseCase {
    const char* name;
    std::optional<TapRefusal> refusal;
    const char* sentence;
};

// A null pointer becomes an absent value and not an empty string, so a row can leave a field out.
std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

TapRefusal refusal(const char* code, const char* laneBedReason, const char* message)
{
    return TapRefusal{text(code), text(laneBedReason), text(message)};
}

class TapRefusalCause : public ::testing::TestWithParam<CauseCase> {};

TEST_P(TapRefusalCause, FirstMatchingRow)
{
    EXPECT_EQ(tapRefusalCause(GetParam().refusal), QString::fromUtf8(GetParam().sentence));
}

// A message marked "ignored" must not appear. The message is used when there is no code, or when
// lane_bed_unavailable comes with an unfamiliar reason such as weird. With an unknown code such as
// zz_new it stays out and the general sentence shows.
INSTANTIATE_TEST_SUITE_P(
    Table, TapRefusalCause,
    ::testing::Values(
        CauseCase{"message_without_code", refusal(nullptr, "preparing", "Engine words."), "Engine words."},
        CauseCase{"lane_bed_preparing", refusal("lane_bed_unavailable", "preparing", "ignored"),
                  "This song is still preparing for mashups."},
        CauseCase{"lane_bed_host_main_only", refusal("lane_bed_unavailable", "host_main_only", nullptr),
                  "This computer can't prepare songs for mashups."},
        CauseCase{"lane_bed_unknown_reason_message", refusal("lane_bed_unavailable", "weird", "Engine words."), "Engine words."},
        CauseCase{"lane_bed_no_reason", refusal("lane_bed_unavailable", nullptr, nullptr), "This song isn't ready for mashups."},
        CauseCase{"superseded_seek", refusal("superseded_by_newer_seek", nullptr, nullptr), "A newer playback change replaced it."},
        CauseCase{"mix_complete", refusal("mix_complete", nullptr, "ignored"),
                  "This mix is at its length limit. Start a new mix to keep playing."},
        CauseCase{"unknown_code_keeps_its_message_out", refusal("zz_new", nullptr, "Engine words."), "The host didn't accept it."},
        CauseCase{"empty_refusal", refusal(nullptr, nullptr, nullptr), "The host didn't accept it."},
        CauseCase{"no_refusal", std::nullopt, "The host didn't accept it."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TapOutcomeMessage, BusyIgnoresTheActionRefusedNamesItsCauseAndAnythingElseIsLost)
{
    // It carries a message that neither sentence below may contain: busy ignores the refusal, and
    // refused falls back to the general cause.
    const std::optional<TapRefusal> unknown = refusal("zz_new", nullptr, "Engine words.");
    EXPECT_EQ(tapOutcomeMessage(QStringLiteral("transport_play"), QStringLiteral("busy"), unknown),
              QStringLiteral("The host is busy. Try again in a moment."));
    EXPECT_EQ(tapOutcomeMessage(QStringLiteral("transport_seek_relative"), QStringLiteral("refused"), unknown),
              QStringLiteral("Couldn't jump to another spot. The host didn't accept it."));
    // Both replay-send-failed and too-stale count as not reaching the host.
    EXPECT_EQ(tapOutcomeMessage(QStringLiteral("clear_theme"), QStringLiteral("replay-send-failed"), std::nullopt),
              QStringLiteral("Couldn't reach the host to change the theme. Check the connection."));
    EXPECT_EQ(tapOutcomeMessage(QString(), QStringLiteral("too-stale"), std::nullopt),
              QStringLiteral("Couldn't reach the host to do that. Check the connection."));
    // Queuing and unqueuing share one label, while an unlisted action gets the same general words
    // as the empty one above.
    EXPECT_EQ(tapActionLabel(QStringLiteral("unqueue_drop")), QStringLiteral("queue the drop"));
    EXPECT_EQ(tapActionLabel(QStringLiteral("rename_mix")), QStringLiteral("do that"));
}

}  // namespace
