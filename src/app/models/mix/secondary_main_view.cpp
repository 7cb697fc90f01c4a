/*
 * Decodes an alternative main song with a one-pass reader that addresses keys by enum position
 * instead of by name. Failures collect in the reader and are checked once, after the last field.
 */
#include "models/mix/secondary_main_view.h"

#include "utils/json_object_reader.h"
#include "utils/json_one_pass_reader.h"

#include <simdjson.h>

Expected<SecondaryMainView, DecodeError> SecondaryMainView::fromJson(simdjson::dom::element json)
{
    JsonStringPool strings;
    return fromJson(json, strings);
}

namespace {

// Each enumerator is the position of its key in kMainKeys, so both must keep the same order:
// BaseRating is 2 and picks "base_rating". MainKeyCount stays last because it sizes the reader.
enum MainKey : std::size_t { ToClipId, IsTransition, BaseRating, OriginalIndex, MainKeyCount };

using MainReader = JsonOnePassReader<MainKeyCount>;

constexpr MainReader::Keys kMainKeys = {"to_clip_id", "is_transition", "base_rating", "original_index"};

}  // namespace

Expected<SecondaryMainView, DecodeError> SecondaryMainView::fromJson(simdjson::dom::element json, JsonStringPool& strings)
{
    // The one-pass reader needs an object; for anything else JsonObjectReader::of is called just
    // for the error it builds.
    if (!json.is_object())
        return JsonObjectReader::of(json).error();
    MainReader reader(json.get_object().value_unsafe(), kMainKeys);
    SecondaryMainView main;
    main.toClipId = strings.text(reader.requiredStringView(ToClipId));
    main.isTransition = reader.requiredBool(IsTransition);
    main.baseRating = reader.strictOptionalNumber(BaseRating);
    main.originalIndex = reader.strictOptionalWholeNumber(OriginalIndex).value_or(0);
    if (reader.failed())
        return reader.error();
    return main;
}
