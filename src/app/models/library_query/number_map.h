#pragma once

#include "utils/json_dom_fwd.h"
#include "utils/json_string_pool.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Named reals in the order received, read leniently: only the members whose
// value is a JSON number are kept, and a value that is no object gives none.
class NumberMap final {
public:
    using Entry = std::pair<QString, double>;

    NumberMap() = default;
    explicit NumberMap(QList<Entry> entries) : _entries(std::move(entries)) {}

    static NumberMap fromJson(simdjson::dom::element json);
    static NumberMap fromJson(simdjson::dom::element json, JsonStringPool& names);

    [[nodiscard]] const QList<Entry>& entries() const { return _entries; }
    [[nodiscard]] bool isEmpty() const { return _entries.isEmpty(); }
    [[nodiscard]] std::optional<double> value(const QString& name) const;

    bool operator==(const NumberMap&) const = default;

private:
    QList<Entry> _entries;
};
