/*
 * Starts from an explicit array, so an empty list becomes `[]` and not null.
 */
#include "utils/json_text_array.h"

OrderedJson jsonTextArray(const QStringList& texts)
{
    OrderedJson array = OrderedJson::array();
    for (const QString& text : texts)
        array.push_back(JsonWriter::utf8(text));
    return array;
}
