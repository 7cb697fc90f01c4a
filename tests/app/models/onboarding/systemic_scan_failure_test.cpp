/*
 * Checks how a scan's failures are traced to one shared cause, such as a broken install or the
 * network. Helpers build a finished scan with chosen errors and an engine report with chosen
 * missing parts, and the classifier is run on the pair. The first test leaves the report empty so
 * that only the error texts count, the second shows when the report takes over, and the last
 * covers pulling an exception name out of an error text.
 */
#include "models/onboarding/systemic_scan_failure.h"

#include "models/engine/engine_capability_report.h"
#include "models/onboarding/scan_progress_state.h"

#include <gtest/gtest.h>

namespace {

// Builds a completed scan in which every given error is one failed file.
ScanProgressState failing(const QStringList& errors, qint64 localized)
{
    ScanProgressState state;
    state.stage = ScanStage::completed;
    state.localized = localized;
    for (const QString& error : errors)
        state.fileFailures.append({QStringLiteral("song.flac"), error, std::nullopt, std::nullopt});
    // Kept equal to the number of listed failures, so that localized plus errors is the number of
    // files handled.
    state.errors = errors.size();
    return state;
}

QStringList repeated(const QString& error, int count)
{
    QStringList errors;
    for (int i = 0; i < count; ++i)
        errors.append(error);
    return errors;
}

// The phase defaults to the finished one, because a report from an unfinished probe is ignored.
// Names are kept as given, duplicates included.
EngineCapabilityReport degraded(const QStringList& names, const QString& phase = EngineCapabilityReport::kCompletePhase)
{
    EngineCapabilityReport report;
    report.phase = phase;
    for (const QString& name : names)
        report.degraded.push_back({name, QString(), QStringLiteral("no error text reported")});
    return report;
}

const QString kModuleMissing = QStringLiteral("ModuleNotFoundError: No module named 'torch'");

}  // namespace

TEST(SystemicScanFailure, RepeatedErrorsNameTheirCauseWhenTheyDominate)
{
    struct Case {
        const char* name;
        QStringList errors;
        qint64 localized;
        std::optional<SystemicScanFailure> expected;
    };
    // The item list is empty because items come from the engine report, and these cases pass an
    // empty one.
    const SystemicScanFailure install{SystemicFailureKind::install, {}};
    // Two limits apply. The same exception name must occur at least 3 times, and failures must be
    // a large enough part of all files: 10 of 12 (0.83) passes, 10 of 13 (0.77) does not. The
    // share counts all failures, not only those of the winning name: in the tie row each name has
    // just 3 of 6, yet all 6 files failed, so a cause is still given.
    const Case cases[] = {
        {"ten_module_errors_nothing_ready", repeated(kModuleMissing, 10), 0, install},
        {"ten_of_thirteen_is_not_above_the_share", repeated(kModuleMissing, 10), 3, std::nullopt},
        {"ten_of_twelve_is_above_the_share", repeated(kModuleMissing, 10), 2, install},
        {"two_alike_are_too_few", repeated(kModuleMissing, 2), 0, std::nullopt},
        {"three_different_tokens",
         {QStringLiteral("ValueError: a"), QStringLiteral("KeyError: b"), QStringLiteral("OSError: c")},
         0,
         std::nullopt},
        {"connection_with_parenthesis", repeated(QStringLiteral("ConnectionError(host)"), 3), 0,
         SystemicScanFailure{SystemicFailureKind::network, {}}},
        {"sample_words_classify_a_dotted_token",
         repeated(QStringLiteral("requests.exceptions.Foo: Max retries exceeded with url"), 3), 0,
         SystemicScanFailure{SystemicFailureKind::network, {}}},
        {"cloud_delivery", repeated(QStringLiteral("CloudAnnotationsMissing: none for clip"), 4), 0,
         SystemicScanFailure{SystemicFailureKind::cloudDelivery, {}}},
        {"dll_sample_is_install", repeated(QStringLiteral("OSError: [WinError 126] DLL load failed"), 3), 0, install},
        {"unknown_token", repeated(QStringLiteral("Error: decoder crashed"), 3), 0,
         SystemicScanFailure{SystemicFailureKind::unknown, {}}},
        // A tie at three goes to the token seen first, whose sample decides.
        {"tie_goes_to_first_seen",
         {QStringLiteral("TimeoutError: slow"), QStringLiteral("RuntimeError: x"), QStringLiteral("RuntimeError: x"),
          QStringLiteral("TimeoutError: slow"), QStringLiteral("RuntimeError: x"), QStringLiteral("TimeoutError: slow")},
         0,
         SystemicScanFailure{SystemicFailureKind::network, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifySystemicScanFailure(failing(c.errors, c.localized), EngineCapabilityReport()), c.expected);
    }
}

TEST(SystemicScanFailure, EngineReportComesFirstWhenSomethingFailedOrNothingIsReady)
{
    // The same part is listed twice to show that the result names it once.
    const EngineCapabilityReport lyrics = degraded({QStringLiteral("speech_to_text"), QStringLiteral("speech_to_text")});
    // A single error without an exception name could not reach the limit of 3, so this answer can
    // only come from the report.
    const std::optional<SystemicScanFailure> oneFailure =
        classifySystemicScanFailure(failing({QStringLiteral("whatever")}, 5), lyrics);
    ASSERT_TRUE(oneFailure);
    EXPECT_EQ(oneFailure->kind, SystemicFailureKind::install);
    EXPECT_EQ(oneFailure->items, QStringList{QStringLiteral("speech_to_text")});

    EXPECT_EQ(classifySystemicScanFailure(failing({}, 5), lyrics), std::nullopt) << "songs ready and nothing failed";
    EXPECT_TRUE(classifySystemicScanFailure(failing({}, 0), lyrics)) << "nothing ready";
    // Something failed and nothing is ready, so only the phase "running" keeps the report out, and
    // one error is too few to classify by itself.
    EXPECT_EQ(classifySystemicScanFailure(failing({QStringLiteral("x")}, 0),
                                          degraded({QStringLiteral("speech_to_text")}, QStringLiteral("running"))),
              std::nullopt)
        << "an unfinished probe reports nothing";
}

TEST(SystemicScanFailure, ExceptionNameIsTheLeadingIdentifier)
{
    struct Case {
        const char* text;
        std::optional<QString> name;
    };
    // The name ends at a colon or an opening parenthesis. Spaces around it are dropped and dots
    // inside it are kept, while a two-letter word, a leading digit or a missing end mark gives no
    // name.
    const Case cases[] = {
        {"ConnectionError(host='x')", QStringLiteral("ConnectionError")},
        {"Error: boom", QStringLiteral("Error")},
        {"  torch.cuda.OutOfMemoryError : no", QStringLiteral("torch.cuda.OutOfMemoryError")},
        {"OS: two letters", std::nullopt},
        {"no colon here", std::nullopt},
        {"9Lives: digit first", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scanFailureExceptionName(QString::fromUtf8(c.text)), c.name);
    }
}
