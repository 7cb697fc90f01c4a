#include "state/readiness_store.h"

#include "utils/format_error.h"
#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <cmath>
#include <simdjson.h>

namespace {

QString valueText(const std::optional<simdjson::dom::element>& value)
{
    return value ? jsonValueText(*value) : QStringLiteral("null");
}

// An integer as it is, another number truncated; anything else is a format error.
qint64 requireCount(simdjson::dom::object readiness, std::string_view key)
{
    const JsonObjectReader reader(readiness);
    if (const std::optional<qint64> whole = reader.optionalWholeNumber(key))
        return *whole;
    const std::optional<simdjson::dom::element> value = reader.field(key);
    throw FormatError(QStringLiteral("get_readiness `readiness.") + QString::fromUtf8(key.data(), qsizetype(key.size()))
                      + QStringLiteral("` missing or not an int (got ")
                      + valueText(value) + QStringLiteral(")"));
}

}  // namespace

ReadinessStore::ReadinessStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

struct ReadinessStore::Counts {
    qint64 total = 0;
    qint64 metadataReady = 0;
    qint64 mixReady = 0;
    qint64 lyricsComplete = 0;
    qint64 lyricsPending = 0;
    qint64 lyricsFailed = 0;
    qint64 errored = 0;
    std::optional<qint64> mainReady;
};

void ReadinessStore::ingestReadinessReply(simdjson::dom::object reply)
{
    const JsonObjectReader envelope(reply);
    if (envelope.optionalString("status") != QStringLiteral("success")) {
        throw FormatError(QStringLiteral("get_readiness reply not success (status=")
                          + valueText(envelope.field("status"))
                          + QStringLiteral("); refusing to read a readiness rollup from a non-success envelope"));
    }
    const std::optional<simdjson::dom::object> readiness = envelope.optionalObject("readiness");
    if (!readiness)
        throw FormatError(QStringLiteral("get_readiness success reply missing a `readiness` object"));

    const bool warming = envelope.optionalBool("warming") == true;
    if (warming && !JsonObjectReader(*readiness).contains("mix_ready")) {
        _total = requireCount(*readiness, "total");
    } else {
        keep(readCounts(*readiness));
        _hydrated = true;
    }
    _warming = warming;
    notifyChanged();
}

void ReadinessStore::ingestRollupSnapshot(simdjson::dom::object readiness)
{
    const qint64 total = requireCount(readiness, "total");
    const qint64 metadataReady = requireCount(readiness, "metadata_ready");
    const qint64 mixReady = requireCount(readiness, "mix_ready");
    _total = total;
    _metadataReady = metadataReady;
    _mixReady = mixReady;
    if (const std::optional<qint64> mainReady = JsonObjectReader(readiness).optionalInt("main_ready"))
        _mainReady = mainReady;
    _hydrated = true;
    _warming = false;
    notifyChanged();
}

ReadinessStore::Counts ReadinessStore::readCounts(simdjson::dom::object readiness)
{
    Counts counts;
    counts.total = requireCount(readiness, "total");
    counts.metadataReady = requireCount(readiness, "metadata_ready");
    counts.mixReady = requireCount(readiness, "mix_ready");
    counts.lyricsComplete = requireCount(readiness, "lyrics_complete");
    counts.lyricsPending = requireCount(readiness, "lyrics_pending");
    counts.lyricsFailed = requireCount(readiness, "lyrics_failed");
    counts.errored = requireCount(readiness, "errored");
    counts.mainReady = JsonObjectReader(readiness).optionalInt("main_ready");
    return counts;
}

void ReadinessStore::keep(const Counts& counts)
{
    _total = counts.total;
    _metadataReady = counts.metadataReady;
    _mixReady = counts.mixReady;
    _lyricsComplete = counts.lyricsComplete;
    _lyricsPending = counts.lyricsPending;
    _lyricsFailed = counts.lyricsFailed;
    _errored = counts.errored;
    if (counts.mainReady)
        _mainReady = counts.mainReady;
}

void ReadinessStore::ingestLibraryReadiness(const QList<simdjson::dom::object>& rows)
{
    bool changed = false;
    for (const simdjson::dom::object row : rows) {
        const JsonObjectReader reader(row);
        const std::optional<QString> clipId = reader.optionalString("clip_id");
        const std::optional<bool> ready = reader.optionalBool("is_mix_ready");
        if (!clipId || clipId->isEmpty() || !ready)
            continue;
        const auto found = _clipMixReady.constFind(*clipId);
        if (found != _clipMixReady.cend() && *found == *ready)
            continue;
        _clipMixReady.insert(*clipId, *ready);
        changed = true;
    }
    if (changed)
        notifyChanged();
}

void ReadinessStore::reset()
{
    const bool initial = _total == 0 && _metadataReady == 0 && _mixReady == 0 && _lyricsComplete == 0
                         && _lyricsPending == 0 && _lyricsFailed == 0 && _errored == 0 && !_mainReady && !_hydrated
                         && !_warming && _clipMixReady.isEmpty();
    if (initial)
        return;
    _total = _metadataReady = _mixReady = _lyricsComplete = _lyricsPending = _lyricsFailed = _errored = 0;
    _mainReady.reset();
    _hydrated = false;
    _warming = false;
    _clipMixReady.clear();
    notifyChanged();
}
