#include "models/mix/secondary_main_view.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<SecondaryMainView, DecodeError> SecondaryMainView::fromJson(simdjson::dom::element json)
{
    JsonStringPool strings;
    return fromJson(json, strings);
}

Expected<SecondaryMainView, DecodeError> SecondaryMainView::fromJson(simdjson::dom::element json, JsonStringPool& strings)
{
    auto opened = JsonObjectReader::of(json);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    SecondaryMainView main;
    main.toClipId = strings.text(reader.requiredStringView("to_clip_id"));
    main.isTransition = reader.requiredBool("is_transition");
    main.baseRating = reader.strictOptionalNumber("base_rating");
    main.originalIndex = reader.strictOptionalWholeNumber("original_index").value_or(0);
    if (reader.failed())
        return reader.error();
    return main;
}
