/*
 * Checks two text rules of the home page: the status line made from link status and engine health,
 * and the sentence for the song being prepared. Both run as named parameter tables, with a further
 * test for repeated log warnings. Table text is held as UTF-8 char pointers and converted to
 * QString inside the test bodies, with an empty optional kept distinct from an empty string.
 */
#include "support/app_log_capture.h"
#include "support/task_runner.h"
#include "widgets/home/home_status_line.h"
#include "widgets/home/phase_sentence.h"

#include <gtest/gtest.h>

namespace {

struct StatusCase {
    const char* name;
    const char* status;
    std::optional<const char*> health;
    const char* line;
    // True when the call must also log the unknown health warning. In the table that holds for a
    // connected link whose health word is unrecognised or absent.
    bool warns;
};

// A failing case is named, not dumped as bytes.
void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

// The suite is filled by INSTANTIATE_TEST_SUITE_P below, so a new case needs only a new row there.
class HomeStatusLineTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(HomeStatusLineTest, ReadsTheLinkAndTheEngineHealth)
{
    // Has to exist before homeStatusLine runs, so that the warning falls within the capture.
    AppLogCapture log;
    const StatusCase& c = GetParam();
    const std::optional<QString> health = c.health ? std::optional<QString>(QString::fromUtf8(*c.health)) : std::nullopt;
    EXPECT_EQ(homeStatusLine(QString::fromUtf8(c.status), health), QString::fromUtf8(c.line));
    if (c.warns) {
        // Waits for the warning instead of reading the log once, and prints the captured lines if
        // it doesn't turn up.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return log.contains(QStringLiteral("[home] unknown engine health")); }))
            << log.lines().join('\n').toStdString();
    } else {
        EXPECT_FALSE(log.contains(QStringLiteral("unknown engine health")));
    }
}

// The link decides first: "dialling" without health gives "Not connected" and no warning, while
// "connected" without health gives "Connected" and a warning. "degraded" and "stopped" share one
// line. The case name becomes part of the test name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Home, HomeStatusLineTest,
    ::testing::Values(StatusCase{"reconnecting", "reconnecting", "healthy", "Reconnecting…", false},
                      StatusCase{"disconnected", "disconnected", "healthy", "Not connected", false},
                      StatusCase{"other_status", "dialling", std::nullopt, "Not connected", false},
                      StatusCase{"healthy", "connected", "healthy", "Connected", false},
                      StatusCase{"restarting", "connected", "restarting", "Audio engine restarting", false},
                      StatusCase{"degraded", "connected", "degraded", "Audio engine stopped", false},
                      StatusCase{"stopped", "connected", "stopped", "Audio engine stopped", false},
                      StatusCase{"parked", "connected", "parked", "Audio engine idle", false},
                      StatusCase{"not_responding", "connected", "not responding", "Host not responding", false},
                      StatusCase{"audio_interrupted", "connected", "audio interrupted", "Audio interrupted", false},
                      StatusCase{"output_unavailable", "connected", "output unavailable", "No audio output", false},
                      StatusCase{"unknown_health", "connected", "melting", "Connected", true},
                      StatusCase{"no_health", "connected", std::nullopt, "Connected", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HomeStatusLine, AnUnknownHealthWarnsAtEveryCallWithTheWordAsDetail)
{
    AppLogCapture log;
    (void)homeStatusLine(QStringLiteral("connected"), QStringLiteral("melting"));
    (void)homeStatusLine(QStringLiteral("connected"), QStringLiteral("melting"));
    // Two identical calls must leave two lines, so the warning isn't limited to the first time a
    // word is seen.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return log.lines().filter(QStringLiteral("[home] unknown engine health melting")).size() == 2;
    })) << log.lines().join('\n').toStdString();
}

struct PhaseCase {
    const char* name;
    std::optional<const char*> phase;
    std::optional<qint64> index;
    std::optional<qint64> total;
    std::optional<const char*> sentence;
};

// Has to sit in the same namespace as PhaseCase, because GoogleTest finds it through the
// argument's type.
void PrintTo(const PhaseCase& c, std::ostream* out)
{
    *out << c.name;
}

class PhaseSentenceTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseSentenceTest, NamesWhatTheSongGoesThrough)
{
    const PhaseCase& c = GetParam();
    const std::optional<QString> phase = c.phase ? std::optional<QString>(QString::fromUtf8(*c.phase)) : std::nullopt;
    const std::optional<QString> expected =
        c.sentence ? std::optional<QString>(QString::fromUtf8(*c.sentence)) : std::nullopt;
    EXPECT_EQ(phaseSentence(phase, c.index, c.total), expected);
}

// The numbers go into the text as given, so index 2 of total 9 reads "song 2 of 9". An unknown
// phase falls back to "Preparing", but a missing phase, index or total gives no sentence at all.
INSTANTIATE_TEST_SUITE_P(
    Home, PhaseSentenceTest,
    ::testing::Values(
        PhaseCase{"separating", "separating", 2, 9, "Getting the vocals and instrumental for song 2 of 9."},
        PhaseCase{"transcribing", "transcribing", 3, 12, "Getting the lyrics for song 3 of 12."},
        PhaseCase{"finishing", "finishing", 9, 9, "Finishing song 9 of 9."},
        PhaseCase{"other_phase", "tagging", 1, 4, "Preparing song 1 of 4."},
        PhaseCase{"no_phase", std::nullopt, 1, 4, std::nullopt},
        PhaseCase{"no_index", "separating", std::nullopt, 4, std::nullopt},
        PhaseCase{"no_total", "separating", 1, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
