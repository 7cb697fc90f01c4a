/*
 * Turns the raw values of a ClipCompletion into the words and sentences of the checklist. Known
 * values map to fixed wording, and unknown ones fall back to a general phrase. wireDetails is the
 * counterpart of those fallbacks: it lists the raw values the wording could not express, so its
 * conditions have to match those of the sentence functions. The functions keep no state between
 * calls; the current time is passed in.
 */
#include "widgets/song_detail/clip_completion_text.h"

#include "generated/product_copy.h"
#include "models/clip/clip_completion.h"
#include "utils/steering_copy.h"

#include <QHash>
#include <QStringList>

#include <cmath>
#include <ctime>

namespace ClipCompletionText {
namespace {

// The values that wireDetails treats as known. Keep these lists in step with the word functions
// below: a value handled there but absent here would get its proper word and still be listed as
// unknown.
const QStringList kStemStates{QStringLiteral("fresh"), QStringLiteral("stale"), QStringLiteral("missing")};
const QStringList kTranscriptStatuses{QStringLiteral("complete"), QStringLiteral("failed"), QStringLiteral("pending"),
                                      QStringLiteral("none")};
const QStringList kSources{QStringLiteral("canonical"), QStringLiteral("local"), QStringLiteral("none")};
const QStringList kOwedBy{QStringLiteral("host"), QStringLiteral("cloud"), QStringLiteral("none")};

// Read by both notBeforeSentence and wireDetails. Adding a reason here gives it a sentence and
// takes it out of the raw details in one step.
const QHash<QString, QString>& notBeforeCauses()
{
    static const QHash<QString, QString> causes{
        {QStringLiteral("clip_cooling"), QStringLiteral("Preparing this song failed recently.")},
        {QStringLiteral("lyrics_attempt"), QStringLiteral("Getting this song's lyrics failed recently.")},
        {QStringLiteral("redo_attempted"),
         QStringLiteral("This computer already tried preparing this song again and got the same result.")},
        {QStringLiteral("gpu_redo_backoff"),
         QStringLiteral("The graphics card didn't finish this song, and the processor's version stays for now.")},
        {QStringLiteral("gave_up"), QStringLiteral("This song couldn't be prepared after 3 tries.")},
        {QStringLiteral("path_limited"),
         QStringLiteral("Windows can't store this song's files. Turn on Windows long paths and restart Quorbel.")},
        {QStringLiteral("path_unusable"),
         QStringLiteral("Windows can't store this song's files. Its name is too long, or it ends in a dot or a space.")},
    };
    return causes;
}

std::tm localTime(qint64 epochMs)
{
    // Rounds down for times before 1970 too. Plain division would turn -1 ms into second 0, while
    // (-1 - 999) / 1000 gives -1.
    const std::time_t seconds = std::time_t(epochMs >= 0 ? epochMs / 1000 : (epochMs - 999) / 1000);
    std::tm parts{};
    // Fills the caller's struct, so the two results compared in wallClockStamp can't overwrite
    // each other.
    localtime_r(&seconds, &parts);
    return parts;
}

QString trimmed(const std::optional<QString>& text)
{
    return text.value_or(QString()).trimmed();
}

// The shortfall code as given, else the one an older engine's reason maps to.
QString shortfallCode(const ClipCompletion& completion)
{
    const QString given = completion.steering.shortfallCode.value_or(QString());
    if (!given.isEmpty())
        return given;
    // The older reason is trimmed before the lookup. A reason without a mapping gives an empty
    // code, which callers treat as an unknown shortfall.
    return SteeringCopy::legacyShortfallCode(trimmed(completion.steering.shortfallReason)).value_or(QString());
}

}  // namespace

QString wallClockStamp(double epochSeconds, qint64 nowMs)
{
    const std::tm at = localTime(qint64(std::llround(epochSeconds * 1000)));
    const std::tm now = localTime(nowMs);
    // Hours 0 and 12 both read 12, and 13 reads 1. With the padded minutes, 14:05 becomes "2:05
    // PM" and 0:30 becomes "12:30 AM".
    const int hour12 = at.tm_hour % 12 == 0 ? 12 : at.tm_hour % 12;
    const QString time = QString::number(hour12) + QLatin1Char(':') + QStringLiteral("%1").arg(at.tm_min, 2, 10, QLatin1Char('0'))
                         + (at.tm_hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
    // The day of the year alone would also match the same day in another year.
    if (at.tm_year == now.tm_year && at.tm_yday == now.tm_yday)
        return time;
    // tm_mon counts from 0 and tm_mday from 1, so month 2 with day 9 reads "3/9".
    return ProductCopy::clipCompletionStampDated(QString::number(at.tm_mon + 1) + QLatin1Char('/') + QString::number(at.tm_mday),
                                                 time);
}

QString megabytes(qint64 bytes)
{
    double size = double(bytes) / 1048576.0;
    // Without this a small file would round to nothing: 50000 bytes are about 0.048 and would read
    // "0.0 MB". Zero bytes still read "0.0 MB".
    if (bytes > 0 && size < 0.1)
        size = 0.1;
    return QString::number(size, 'f', 1) + QStringLiteral(" MB");
}

QString stemsWord(const QString& state)
{
    if (state == QLatin1String("fresh"))
        return QStringLiteral("Ready");
    if (state == QLatin1String("stale"))
        return QStringLiteral("Out of date");
    if (state == QLatin1String("missing"))
        return QStringLiteral("Not made yet");
    // The raw state behind this word is shown by wireDetails.
    return QStringLiteral("Unknown");
}

QString sourceWord(const QString& source)
{
    if (source == QLatin1String("canonical"))
        return QStringLiteral("Came with the song");
    if (source == QLatin1String("local"))
        return QStringLiteral("Made on this computer");
    if (source == QLatin1String("none"))
        return QStringLiteral("None yet");
    return QStringLiteral("Unknown");
}

// Joins two independent answers, the status word and where the lyrics came from. "complete" with
// "local" combines "Ready" with "Made on this computer".
QString transcriptWord(const QString& status, const QString& source)
{
    QString word = QStringLiteral("Unknown");
    if (status == QLatin1String("complete"))
        word = QStringLiteral("Ready");
    else if (status == QLatin1String("failed"))
        word = QStringLiteral("Couldn't get lyrics");
    else if (status == QLatin1String("pending"))
        word = QStringLiteral("Getting lyrics");
    else if (status == QLatin1String("none"))
        word = QStringLiteral("Not needed");
    // With no source there is nothing to add, so the status word stands alone. An unknown source
    // is still added, as "Unknown".
    if (source == QLatin1String("none"))
        return word;
    return ProductCopy::clipCompletionTranscriptWithSource(word, sourceWord(source));
}

QString owedBySentence(const QString& owedBy)
{
    if (owedBy == QLatin1String("host"))
        return QStringLiteral("The rest is waiting on this computer.");
    if (owedBy == QLatin1String("cloud"))
        return QStringLiteral("The rest needs online preparation.");
    if (owedBy == QLatin1String("none"))
        return QStringLiteral("Nothing left to prepare.");
    // Also reached by an empty value, so an absent owner is not mistaken for "none", which says
    // that nothing is left.
    return QStringLiteral("Can't tell where the rest will be prepared.");
}

std::optional<QString> capabilityNote(const ClipCompletion& completion)
{
    const CompletionStems& stems = completion.stems;
    // Missing stems have no quality to speak of, so they get no note whatever the flag says.
    if (stems.capabilityOk == true || stems.state == QLatin1String("missing"))
        return std::nullopt;
    // The flag has three states. An unset one equals neither true nor false and falls through to
    // the last sentence.
    if (stems.capabilityOk == false)
        return QStringLiteral("These vocals and instrumental are lower quality than this computer can make.");
    return QStringLiteral("Can't tell the quality of the vocals and instrumental.");
}

std::optional<QString> steeringShortfallSentence(const ClipCompletion& completion)
{
    // A blank reason counts as no shortfall. This test looks at the given fields rather than the
    // mapped code, so a reason that maps to nothing still reaches the general sentence at the end.
    if (completion.steering.shortfallCode.value_or(QString()).isEmpty() && trimmed(completion.steering.shortfallReason).isEmpty())
        return std::nullopt;
    const QString code = shortfallCode(completion);
    if (code == QLatin1String(SteeringCopy::kEmbeddingsMissing))
        return QStringLiteral("This song's analysis came without the data theme matching needs.");
    if (code == QLatin1String(SteeringCopy::kRecordUnreadable))
        return QStringLiteral("Couldn't read what this song's analysis is missing for theme matching.");
    return QStringLiteral("This song's analysis is missing some parts theme matching needs.");
}

std::optional<QString> notBeforeSentence(const ClipCompletion& completion, qint64 nowMs)
{
    const QString reason = completion.notBefore.reason.value_or(QString());
    // The reason decides whether there is a hold at all; a time without a reason is not shown.
    if (reason.isEmpty())
        return std::nullopt;
    // An unknown reason gets the general sentence here and its raw text in wireDetails.
    const QString cause = notBeforeCauses().value(reason, QStringLiteral("This song is on hold."));
    if (!completion.notBefore.when)
        return cause;
    return ProductCopy::clipCompletionNotMovingUntil(cause, wallClockStamp(*completion.notBefore.when, nowMs));
}

QString wireDetails(const ClipCompletion& completion)
{
    QStringList lines;
    const CompletionStems& stems = completion.stems;
    if (!kStemStates.contains(stems.state))
        lines << QStringLiteral("stems.state: ") + stems.state;
    // Same condition as in capabilityNote, so the raw note appears just where that function gives
    // a sentence.
    if (!stems.capabilityNote.value_or(QString()).isEmpty() && stems.capabilityOk != true && stems.state != QLatin1String("missing"))
        lines << QStringLiteral("stems.capability_note: ") + *stems.capabilityNote;
    if (!kTranscriptStatuses.contains(completion.transcript.status))
        lines << QStringLiteral("transcript.status: ") + completion.transcript.status;
    if (!kSources.contains(completion.transcript.source))
        lines << QStringLiteral("transcript.source: ") + completion.transcript.source;
    if (!kSources.contains(completion.vocalLinesSource))
        lines << QStringLiteral("vocal_lines.source: ") + completion.vocalLinesSource;
    if (!kSources.contains(completion.steering.source))
        lines << QStringLiteral("steering.source: ") + completion.steering.source;
    const QString code = shortfallCode(completion);
    // The two known codes have sentences of their own. The raw fields are added for the general
    // sentence alone.
    if (steeringShortfallSentence(completion) && code != QLatin1String(SteeringCopy::kEmbeddingsMissing)
        && code != QLatin1String(SteeringCopy::kRecordUnreadable)) {
        // Lists the code as it was received, not one mapped from an older reason; the reason
        // itself is listed below.
        const QString given = completion.steering.shortfallCode.value_or(QString());
        if (!given.isEmpty())
            lines << QStringLiteral("steering.shortfall_code: ") + given;
        if (!completion.steering.shortfallStages.isEmpty())
            lines << QStringLiteral("steering.shortfall_stages: ") + completion.steering.shortfallStages.join(QStringLiteral(", "));
        const QString reason = completion.steering.shortfallReason.value_or(QString());
        if (!reason.isEmpty())
            lines << QStringLiteral("steering.shortfall_reason: ") + reason;
    }
    if (!kOwedBy.contains(completion.owedBy))
        lines << QStringLiteral("owed_by: ") + completion.owedBy;
    const QString reason = completion.notBefore.reason.value_or(QString());
    if (!reason.isEmpty() && !notBeforeCauses().contains(reason))
        lines << QStringLiteral("not_before.reason: ") + reason;
    // No lines give an empty string, which tells ClipCompletionSection to leave the details out.
    return lines.join(QLatin1Char('\n'));
}

}  // namespace ClipCompletionText
