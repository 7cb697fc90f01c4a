#include "state/readiness_store.h"

#include "utils/format_error.h"
#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <cmath>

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

    _warming = envelope.optionalBool("warming") == true;
    if (_warming && !JsonObjectReader(*readiness).contains("mix_ready"))
        _total = requireCount(*readiness, "total");
    else
        readCounts(*readiness);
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
    notifyChanged();
}

void ReadinessStore::readCounts(simdjson::dom::object readiness)
{
    _total = requireCount(readiness, "total");
    _metadataReady = requireCount(readiness, "metadata_ready");
    _mixReady = requireCount(readiness, "mix_ready");
    _lyricsComplete = requireCount(readiness, "lyrics_complete");
    _lyricsPending = requireCount(readiness, "lyrics_pending");
    _lyricsFailed = requireCount(readiness, "lyrics_failed");
    _errored = requireCount(readiness, "errored");
    if (const std::optional<qint64> mainReady = JsonObjectReader(readiness).optionalInt("main_ready"))
        _mainReady = mainReady;
    _hydrated = true;
}
