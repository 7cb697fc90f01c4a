/*
 * Builds a ranking sort key and writes it as a JSON object of rank, params and direction, the
 * direction by its wire name.
 */
#include "models/library_query/rank_sort.h"

#include <nlohmann/json.hpp>

RankSort::RankSort(QString rank, OrderedJson params, SortDirection direction)
    : _rank(std::move(rank))
    , _params(std::move(params))
    , _direction(direction)
{
}

OrderedJson RankSort::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["rank"] = JsonWriter::utf8(_rank);
    json["params"] = *_params;
    json["direction"] = wireName(_direction);
    return json;
}
