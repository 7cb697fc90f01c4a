/*
 * Reads how many songs are resident from the `eligible` value of a mix status. A value that holds
 * no residency gives the default, not-reported result, while a malformed count gives an error.
 */
#include "models/pool/eligible_residency.h"

#include "models/pool/eligible_count.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<EligibleResidency, PoolWireException> EligibleResidency::fromWire(
    std::optional<simdjson::dom::element> eligible)
{
    if (!eligible || !eligible->is_object())
        return EligibleResidency{};
    const JsonObjectReader reader(eligible->get_object().value_unsafe());
    if (!reader.contains("resident_main"))
        return EligibleResidency{};

    EligibleResidency residency;
    residency.seeded = reader.optionalBool("seeded");
    const auto main = readEligibleCount(reader.object(), "resident_main");
    if (!main)
        return main.error();
    // Only `resident_main` decides whether residency was reported. An absent vocals count is no
    // error and stays empty.
    const auto vocals = readEligibleCount(reader.object(), "resident_vocals");
    if (!vocals)
        return vocals.error();
    residency.residentMain = *main;
    residency.residentVocals = *vocals;
    // Set after both counts were read, so an error returns before any half-filled residency can
    // get out.
    residency.reported = true;
    return residency;
}
