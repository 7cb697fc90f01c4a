#include "utils/json_string_pool.h"

#include "utils/json_object_reader.h"

QString JsonStringPool::text(std::string_view utf8)
{
    const auto [entry, inserted] = _texts.try_emplace(utf8);
    if (inserted)
        entry->second = jsonQString(utf8);
    return entry->second;
}

std::optional<QString> JsonStringPool::text(std::optional<std::string_view> utf8)
{
    if (!utf8)
        return std::nullopt;
    return text(*utf8);
}
