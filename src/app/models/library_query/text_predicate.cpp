/*
 * Turns a free-text search into its JSON filter node and refuses a blank query at construction.
 */
#include "models/library_query/text_predicate.h"

#include "models/library_query/unknown_policy.h"
#include "utils/json_string_list.h"

#include <nlohmann/json.hpp>

TextPredicate::TextPredicate(QString query, QStringList searchFields)
    : _query(std::move(query))
    , _searchFields(std::move(searchFields))
{
    // Trimming serves only this check: "  " is refused, while " blue " is stored with its spaces.
    if (_query.trimmed().isEmpty())
        refuse(QStringLiteral("text() requires a non-empty query string"));
}

OrderedJson TextPredicate::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["text"] = JsonWriter::utf8(_query);
    json["unknown"] = wireName(UnknownPolicy::exclude);
    // With no fields named the key is left out, not sent as an empty list.
    if (!_searchFields.isEmpty())
        json["fields"] = jsonStringList(_searchFields);
    return json;
}

QSet<QString> TextPredicate::fields() const
{
    return QSet<QString>(_searchFields.begin(), _searchFields.end());
}
