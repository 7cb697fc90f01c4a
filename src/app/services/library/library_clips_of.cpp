/*
 * Decodes a JSON array into clip records, skipping unusable elements so that one bad record does
 * not lose the rest. An empty array gives an empty list, not none.
 */
#include "services/library/library_clips_of.h"

#include <simdjson.h>

std::optional<QList<ClipFeatures>> libraryClipsOf(std::optional<simdjson::dom::element> clips)
{
    if (!clips || !clips->is_array())
        return std::nullopt;
    QList<ClipFeatures> decoded;
    // The unchecked access depends on the is_array() test above.
    const simdjson::dom::array list = clips->get_array().value_unsafe();
    for (simdjson::dom::element element : list) {
        if (!element.is_object())
            continue;
        Expected<std::optional<ClipFeatures>, DecodeError> record = ClipFeatures::fromJson(element);
        if (record.ok() && record.value())
            decoded.append(std::move(*record.value()));
    }
    return decoded;
}
