#pragma once

#include "utils/json_writer.h"

#include <QString>

#include <optional>

// The optional detail of a log record: text is stored as it is (even when it
// is JSON), any JSON value is stored as its compact JSON text.
class AppLogDetail final {
public:
    AppLogDetail() = default;
    AppLogDetail(QString text) : _text(std::move(text)) {}
    AppLogDetail(const char* text) : _text(QString::fromUtf8(text)) {}
    AppLogDetail(const OrderedJson& json) : _text(JsonWriter::compactText(json)) {}

    [[nodiscard]] const std::optional<QString>& text() const { return _text; }

private:
    std::optional<QString> _text;
};
