/*
 * Decodes an undo reply, folding two counts into one flag and lifting the kind out of a nested
 * object.
 */
#include "models/mix/undo_last_edit_result.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<UndoLastEditResult, DecodeError> UndoLastEditResult::fromJson(simdjson::dom::element reply)
{
    auto opened = JsonObjectReader::of(reply);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    UndoLastEditResult result;
    const std::optional<double> truncated = reader.strictOptionalNumber("pieces_truncated");
    const std::optional<double> skipped = reader.strictOptionalNumber("skipped_already_played");
    // Absent counts read as 0, so 0 truncated with 2 skipped is partial, and a reply with neither
    // is not.
    result.partial = truncated.value_or(0) > 0 || skipped.value_or(0) > 0;
    if (const std::optional<simdjson::dom::object> undone = reader.strictOptionalObject("undone")) {
        JsonObjectReader undoneReader(*undone, reader.fieldPath("undone"));
        result.undoneKind = undoneReader.nullableString("kind");
        // The nested reader's failure is its own, so the outer check below would not report it.
        if (undoneReader.failed())
            return undoneReader.error();
    }
    if (reader.failed())
        return reader.error();
    return result;
}
