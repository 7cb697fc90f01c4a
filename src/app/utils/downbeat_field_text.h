#pragma once

#include <QString>

#include <optional>

// The jump field's text rules: it keeps only its longest leading part made of
// digits, at most one decimal point and digits; a sign or any other
// character ends it.
namespace DownbeatFieldText {

[[nodiscard]] QString leadingDecimal(const QString& text);
// The trimmed text as a downbeat; none when it is empty or a lone ".".
[[nodiscard]] std::optional<double> parse(const QString& text);

}  // namespace DownbeatFieldText
