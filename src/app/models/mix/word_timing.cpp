#include "models/mix/word_timing.h"

#include "utils/json_object_reader.h"
#include "utils/json_type_names.h"

#include <simdjson.h>

// Flattened: a long reply holds these by the thousand, and the parser's
// accessors left as calls cost more than the reading itself.
[[gnu::flatten]] Expected<WordTiming, DecodeError> WordTiming::fromJson(simdjson::dom::element json)
{
    if (!json.is_object())
        return JsonObjectReader::of(json).error();
    // Words are the most numerous records of a mix reply, so a word is read
    // in one pass over its members rather than by a lookup per key, under the
    // rules of the strict reads (null is absent, a wrong type fails).
    WordTiming word;
    bool hasStart = false;
    bool hasEnd = false;
    bool hasC = false;
    const simdjson::dom::object members = json.get_object().value_unsafe();
    for (const auto member : members) {
        if (member.key.size() != 1 || member.value.is_null())
            continue;
        double* target = nullptr;
        bool* seen = nullptr;
        switch (member.key.front()) {
        case 's': target = &word.startDownbeat; seen = &hasStart; break;
        case 'e': target = &word.endDownbeat; seen = &hasEnd; break;
        case 'c': target = &word.c; seen = &hasC; break;
        default: continue;
        }
        if (*seen)
            continue;
        if (!member.value.is_number())
            return DecodeError{DecodeError::Code::WrongType, std::string(member.key),
                               "expected number, got " + std::string(JsonTypeNames::of(member.value))};
        *target = member.value.get_double().value_unsafe();
        *seen = true;
    }
    if (!hasStart)
        return DecodeError{DecodeError::Code::Missing, "s", {}};
    if (!hasEnd)
        return DecodeError{DecodeError::Code::Missing, "e", {}};
    return word;
}
