/*
 * Builds a JSON array of UTF-8 strings in list order; an empty list gives `[]`, not null.
 */
#include "utils/json_string_list.h"

#include <nlohmann/json.hpp>

OrderedJson jsonStringList(const QStringList& texts)
{
    OrderedJson list = OrderedJson::array();
    for (const QString& text : texts)
        list.push_back(JsonWriter::utf8(text));
    return list;
}
