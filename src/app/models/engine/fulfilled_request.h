#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// A guest's song request that the engine reports as played.
class FulfilledRequest final {
public:
    FulfilledRequest(QString clipId, std::optional<double> fulfilledAt);

    // No value when `clip_id` is not text; an error naming the key when
    // `title` is not text or `fulfilled_at` is not a number.
    static Expected<std::optional<FulfilledRequest>, DecodeError> fromJson(simdjson::dom::element value);

    [[nodiscard]] const QString& clipId() const { return _clipId; }
    [[nodiscard]] std::optional<double> fulfilledAt() const { return _fulfilledAt; }

    // The copy the request store makes once it has looked the song up; the
    // record keeps no title, so only the clip id and time carry over.
    [[nodiscard]] FulfilledRequest withDisplayTitle(const QString& title) const;

    bool operator==(const FulfilledRequest&) const = default;

private:
    QString _clipId;
    std::optional<double> _fulfilledAt;
};
