#pragma once

#include <QString>
#include <QVariant>

// The codec's name of a channel value's type, for messages: "null", "boolean",
// "integer", "real", "string", "bytes", "array", "object" or Qt's own name.
[[nodiscard]] QString variantTypeName(const QVariant& value);
