#include "utils/json_writer.h"

#include <nlohmann/json.hpp>

std::string JsonWriter::utf8(const QString& text)
{
    return text.toStdString();
}

std::string JsonWriter::compact(const OrderedJson& value)
{
    // Invalid UTF-8 in a value is replaced rather than thrown: a frame is never lost to one bad byte.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

QString JsonWriter::compactText(const OrderedJson& value)
{
    return QString::fromStdString(compact(value));
}

QByteArray JsonWriter::compactBytes(const OrderedJson& value)
{
    return QByteArray::fromStdString(compact(value));
}
