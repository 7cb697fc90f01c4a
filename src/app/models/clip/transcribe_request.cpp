/*
 * Carries one lyric transcription through its steps by copying: `pending` stamps it with the
 * clock, `copyWith` makes each later state, and `toJson` writes the state it is called on. A
 * request is not changed in place by these, so a holder of an earlier copy keeps what it had.
 */
#include "models/clip/transcribe_request.h"

#include "platform/clock.h"
#include "utils/json_or_null.h"

#include <nlohmann/json.hpp>

namespace {

// None means "not given", so a field can be set or overwritten this way but not cleared.
template <typename T>
void replaceIfGiven(std::optional<T>& field, const std::optional<T>& given)
{
    if (given)
        field = given;
}

}  // namespace

TranscribeRequest::TranscribeRequest(QString clipId, QDateTime startTime)
    : _clipId(std::move(clipId))
    , _startTime(std::move(startTime))
{
}

TranscribeRequest TranscribeRequest::pending(const QString& clipId, const Clock& clock)
{
    return TranscribeRequest(clipId, QDateTime::fromMSecsSinceEpoch(clock.wallMs()));
}

TranscribeRequest TranscribeRequest::copyWith(TranscribeStatus status, const Changes& changes) const
{
    TranscribeRequest copy = *this;
    // The status is taken as given, with no check that it follows the old one.
    copy._status = status;
    // Values gathered at one step survive the next: with nLines 12 held and only nWords 80 given,
    // the copy has both.
    replaceIfGiven(copy._changes.cacheHit, changes.cacheHit);
    replaceIfGiven(copy._changes.detectedLanguage, changes.detectedLanguage);
    replaceIfGiven(copy._changes.errorMessage, changes.errorMessage);
    replaceIfGiven(copy._changes.nLines, changes.nLines);
    replaceIfGiven(copy._changes.nWords, changes.nWords);
    replaceIfGiven(copy._changes.progressEventId, changes.progressEventId);
    replaceIfGiven(copy._changes.transcriptPath, changes.transcriptPath);
    return copy;
}

OrderedJson TranscribeRequest::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["clip_id"] = JsonWriter::utf8(_clipId);
    json["status"] = wireName(_status);
    json["start_time_ms"] = _startTime.toMSecsSinceEpoch();
    // The optional fields keep their keys even when none, so the object has the same ten keys in
    // every state.
    json["progress_event_id"] = jsonOrNull(_changes.progressEventId);
    json["transcript_path"] = jsonOrNull(_changes.transcriptPath);
    json["n_lines"] = jsonOrNull(_changes.nLines);
    json["n_words"] = jsonOrNull(_changes.nWords);
    json["detected_language"] = jsonOrNull(_changes.detectedLanguage);
    json["cache_hit"] = jsonOrNull(_changes.cacheHit);
    json["error_message"] = jsonOrNull(_changes.errorMessage);
    return json;
}
