/*
 * Walks the filter tree by recursion: toJson and fields ask each child in turn, and a child may
 * itself be a group.
 */
#include "models/library_query/predicate_group.h"

#include <nlohmann/json.hpp>

// The key pointer is stored, not its text, so it must outlive the group; a string literal does.
PredicateGroup::PredicateGroup(const char* key, std::vector<QueryPredicatePtr> children)
    : _key(key)
    , _children(std::move(children))
{
    if (_children.empty())
        refuse(QString::fromLatin1(key) + QStringLiteral(" requires at least one child"));
}

OrderedJson PredicateGroup::toJson() const
{
    OrderedJson list = OrderedJson::array();
    for (const QueryPredicatePtr& child : _children)
        list.push_back(child->toJson());
    OrderedJson json = OrderedJson::object();
    json[_key] = std::move(list);
    return json;
}

// A set union, so a field read by two children appears once.
QSet<QString> PredicateGroup::fields() const
{
    QSet<QString> all;
    for (const QueryPredicatePtr& child : _children)
        all.unite(child->fields());
    return all;
}
