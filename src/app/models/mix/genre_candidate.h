#pragma once

#include "utils/json_writer.h"

#include <QString>
#include <nlohmann/json.hpp>

// One of a song's likeliest genres, with the engine's confidence in it.
struct GenreCandidate {
    QString label;
    double confidence = 0;

    [[nodiscard]] OrderedJson toJson() const
    {
        OrderedJson json = OrderedJson::object();
        json["label"] = JsonWriter::utf8(label);
        json["confidence"] = confidence;
        return json;
    }

    bool operator==(const GenreCandidate&) const = default;
};
