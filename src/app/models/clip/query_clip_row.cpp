/*
 * Reads library rows from a query reply and words their titles, artists and readiness for the
 * screen. One walk over the object's members hands each to a reader that picks the row's field by
 * key, and a value of the wrong type leaves that field without a value instead of failing the row.
 * The label and detail texts for a readiness gap test the same conditions in the same order, so a
 * row has both or neither. The only state shared between calls is the mutex-guarded set of gap
 * reasons already reported.
 */
#include "models/clip/query_clip_row.h"

#include "models/clip/clip_id.h"
#include "models/clip/display_identity.h"
#include "utils/app_log.h"
#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <QMutex>

#include <array>
#include <simdjson.h>

namespace {

// The sound fields whose absence means the song's analysis is still running.
constexpr std::array<const char*, 10> kAnalysisFields = {
    "bpm", "duration_seconds", "key", "danceability", "valence",
    "arousal", "mood_happy", "mood_sad", "mood_relaxed", "mood_aggressive",
};

const QString kGettingReady = QStringLiteral("Getting ready");
const QString kNotReadyForMashups = QStringLiteral("Not ready for mashups");
const QString kPreparingForMashups = QStringLiteral("Preparing for mashups");
const QString kNeedsToFinishPreparing = QStringLiteral("Not ready for mashups yet. It needs to finish preparing.");

// An unknown reason is reported once per process, however often a row shows it.
void reportUnknownGapReason(const QString& reason)
{
    static QMutex mutex;
    static QSet<QString> reportedGapReasons;
    {
        // The inner block ends the lock before the log call, so logging does not hold up other
        // threads. The reason is inserted under the same lock as the lookup, so of two threads
        // with the same reason only one reports it.
        const QMutexLocker lock(&mutex);
        if (reportedGapReasons.contains(reason))
            return;
        reportedGapReasons.insert(reason);
    }
    AppLog::w(QStringLiteral("library"), QStringLiteral("unknown mix_ready_gap_reason"), reason);
}

std::optional<QString> textOf(simdjson::dom::element value)
{
    std::string_view text;
    if (value.get(text) != simdjson::SUCCESS)
        return std::nullopt;
    return jsonQString(text);
}

std::optional<bool> flagOf(simdjson::dom::element value)
{
    // Only a JSON boolean counts; 0, 1 or "true" give none, and the callers' `value_or` then
    // decides what that means.
    bool flag = false;
    if (value.get(flag) != simdjson::SUCCESS)
        return std::nullopt;
    return flag;
}

std::optional<double> realOf(simdjson::dom::element value)
{
    // Whole numbers are accepted too and are converted: 120 reads as 120.0.
    if (!value.is_number())
        return std::nullopt;
    return value.get_double().value_unsafe();
}

std::optional<QStringList> textFormsOf(simdjson::dom::element value)
{
    simdjson::dom::array list;
    if (value.get(list) != simdjson::SUCCESS)
        return std::nullopt;
    return jsonValueTexts(list);
}

QSet<QString> textSetOf(simdjson::dom::element value)
{
    simdjson::dom::array list;
    // Anything but a non-empty array gives an empty set, which `hasUnknownAnalysis` takes as
    // "nothing is still running".
    if (value.get(list) != simdjson::SUCCESS || list.size() == 0)
        return {};
    const QStringList names = jsonValueTexts(list);
    return QSet<QString>(names.cbegin(), names.cend());
}

std::shared_ptr<const ClipCompletion> completionOf(simdjson::dom::element value)
{
    // A null pointer means there is no completion; a malformed one still gives a record, in its
    // error state. The record is const and shared, so copying the pointer does not copy the
    // record.
    auto completion = ClipCompletion::fromWire(value);
    if (!completion)
        return nullptr;
    return std::make_shared<const ClipCompletion>(std::move(*completion));
}

// Dispatches on the key's length first, so most keys are told apart
// without comparing their text.
void readField(QueryClipRow& row, std::string_view key, simdjson::dom::element field)
{
    // A new key must go into the case of its exact byte length, or it will never match. Keys that
    // match nothing are skipped without an error, and a key that occurs twice keeps its last
    // value.
    switch (key.size()) {
    case 3:
        if (key == "bpm")
            row.bpm = realOf(field);
        else if (key == "key")
            row.key = textOf(field);
        break;
    case 5:
        if (key == "title")
            row.title = textOf(field);
        break;
    case 6:
        if (key == "hidden")
            row.hidden = flagOf(field);
        break;
    case 7:
        if (key == "version")
            row.version = textOf(field);
        else if (key == "artists")
            row.artists = textFormsOf(field);
        else if (key == "arousal")
            row.arousal = realOf(field);
        break;
    case 9:
        if (key == "has_stems")
            row.hasStems = flagOf(field);
        break;
    case 10:
        if (key == "genre_top1")
            row.genreTop1 = textOf(field);
        else if (key == "completion")
            row.completion = completionOf(field);
        break;
    case 12:
        if (key == "is_mix_ready")
            row.isMixReady = flagOf(field);
        else if (key == "has_metadata")
            row.hasMetadata = flagOf(field);
        break;
    case 13:
        if (key == "lyrics_status")
            row.lyricsStatus = textOf(field);
        else if (key == "is_main_ready")
            row.isMainReady = flagOf(field);
        break;
    case 14:
        if (key == "is_non_lyrical")
            row.isNonLyrical = flagOf(field);
        else if (key == "unknown_fields")
            row.unknownFields = textSetOf(field);
        break;
    case 16:
        if (key == "duration_seconds")
            row.durationSeconds = realOf(field);
        break;
    case 20:
        if (key == "mix_ready_gap_reason")
            row.mixReadyGapReason = textOf(field);
        break;
    default: break;
    }
}

}  // namespace

std::optional<QueryClipRow> QueryClipRow::fromWire(simdjson::dom::element value)
{
    if (!value.is_object())
        return std::nullopt;
    const simdjson::dom::object object = value.get_object().value_unsafe();
    std::string_view clipId;
    // The id is looked up before the walk, so a row without a usable one is rejected before
    // anything is built. No other member can reject a row: a title that is a number just reads as
    // none.
    if (object["clip_id"].get(clipId) != simdjson::SUCCESS || clipId.empty())
        return std::nullopt;

    // One walk over the members: a reply holds tens of thousands of rows,
    // and looking each key up by name would scan the row once per field.
    // ("clip_id" is read again on the walk and ignored.)
    QueryClipRow row;
    row.clipId = jsonQString(clipId);
    for (const auto member : object)
        readField(row, member.key, member.value);
    return row;
}

QString QueryClipRow::displayTitle() const
{
    return titleOrReadableIdTitle(title, clipId);
}

QString QueryClipRow::displayTitleWithVersion() const
{
    // The version is also added to a title taken from the id: "Artist - Title" with the version
    // "Live" gives "Title (Live)". With no title at all the result is empty, without a
    // placeholder.
    return titleWithVersion(displayTitle(), version.value_or(QString()));
}

QString QueryClipRow::displayArtist() const
{
    return firstArtistOrReadableIdArtist(artists, clipId);
}

QString QueryClipRow::displayArtists() const
{
    return artistLine(artists.value_or(QStringList()), displayArtist());
}

QString QueryClipRow::identityLabel() const
{
    // Passes the row's own title and not `displayTitle`, so a title known only from the id does
    // not count as one. The id "Artist - Title" with no title and no artists gives just "Artist".
    const QString ownTitle = title.value_or(QString());
    return identityLabelOf(displayArtists(), ownTitle,
                           labelOrPlaceholderWithVersion(ownTitle, version.value_or(QString()), clipId));
}

bool QueryClipRow::hasUnknownAnalysis() const
{
    // One listed field is enough. Names in `unknownFields` that are not in the list have no effect
    // here.
    for (const char* field : kAnalysisFields) {
        if (unknownFields.contains(QLatin1String(field)))
            return true;
    }
    return false;
}

std::optional<QString> QueryClipRow::readinessGapLabel() const
{
    // Tested before the mix-ready flag, so even a row marked ready shows a gap while its analysis
    // is incomplete.
    if (hasUnknownAnalysis())
        return kGettingReady;
    // An absent flag counts as ready here, so no gap is claimed without word from the engine.
    // `readinessStateOf` takes the same absence as not ready.
    if (isMixReady.value_or(true))
        return std::nullopt;
    if (!mixReadyGapReason)
        return kNotReadyForMashups;
    const QString& reason = *mixReadyGapReason;
    if (reason == QLatin1String("metadata"))
        return kGettingReady;
    if (reason == QLatin1String("stems"))
        return kNotReadyForMashups;
    if (reason == QLatin1String("stale_stems") || reason == QLatin1String("stem_features"))
        return kPreparingForMashups;
    // A reason not known here still gets the general label. Only this method reports it;
    // `readinessGapDetail` uses its general text without logging.
    reportUnknownGapReason(reason);
    return kNotReadyForMashups;
}

std::optional<QString> QueryClipRow::readinessGapDetail() const
{
    // These tests must stay in step with `readinessGapLabel`, or a row could get a label without a
    // detail or the other way round.
    if (hasUnknownAnalysis())
        return QStringLiteral("Still getting ready. More details will show up when it's done.");
    if (isMixReady.value_or(true))
        return std::nullopt;
    if (!mixReadyGapReason)
        return kNeedsToFinishPreparing;
    const QString& reason = *mixReadyGapReason;
    if (reason == QLatin1String("metadata"))
        return QStringLiteral("Still getting ready. It can't be used in mashups yet.");
    if (reason == QLatin1String("stale_stems"))
        return QStringLiteral("Preparing for mashups again. This song's audio changed.");
    if (reason == QLatin1String("stem_features"))
        return QStringLiteral("Vocals and instrumental are done. It's still getting ready to match with other songs.");
    // Reached for "stems" as well as for reasons not known here, so both get the same text as a
    // missing reason.
    return kNeedsToFinishPreparing;
}
