/*
 * Hands each object of the array to QueuedDrop::fromJson and keeps the ones that yield a drop, so
 * a bad entry never fails the list.
 */
#include "models/mix/queued_drop_list.h"

#include <simdjson.h>

std::optional<QList<QueuedDrop>> queuedDropsFromJson(std::optional<simdjson::dom::element> drops)
{
    simdjson::dom::array list;
    if (!drops || drops->get_array().get(list) != simdjson::SUCCESS)
        return std::nullopt;
    QList<QueuedDrop> decoded;
    for (simdjson::dom::element item : list) {
        if (!item.is_object())
            continue;
        const Expected<std::optional<QueuedDrop>, DecodeError> drop = QueuedDrop::fromJson(item);
        // The decode can fail, or succeed without a drop; either way the entry is left out, and an
        // array of such entries gives an empty list, not nullopt.
        if (drop && drop.value())
            decoded.append(*drop.value());
    }
    return decoded;
}
