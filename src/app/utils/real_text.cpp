/*
 * Writes a double as text by taking the shortest round-trip digits from std::to_chars and placing
 * the decimal point itself. NaN, the infinities and zero are answered first, so the digit code
 * sees only finite, nonzero values.
 */
#include "utils/real_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Positions where plain decimal notation gives way to exponent notation:
// the decimal exponent of the leading digit must lie in [-7, 20].
constexpr int kLargestPlainExponent = 21;
// This bound is exclusive and applies to `point`: 0.000001 has point -5 and stays plain, while
// 1e-7 has point -6 and takes an exponent.
constexpr int kSmallestPlainExponent = -6;

}  // namespace

QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Negative zero equals zero, so only its sign bit tells them apart.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits in scientific form: "d.ddde±x".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const bool negative = scientific.front() == '-';
    const std::size_t ePos = scientific.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    // Reading the exponent as a number drops its plus sign and zero padding: "-07" becomes -7.
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    // value = 0.digits × 10^point
    const int point = exponent + 1;
    const int count = int(digits.size());

    std::string text = negative ? "-" : "";
    // Whole numbers: 120 gives digits "12" and point 3, so one zero and ".0" make "120.0".
    if (point >= count && point <= kLargestPlainExponent) {
        text += digits + std::string(std::size_t(point - count), '0') + ".0";
    } else if (point > 0 && point <= kLargestPlainExponent) {
        // The point falls inside the digits: 12.5 gives "125" and point 2.
        text += digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));
    } else if (point > kSmallestPlainExponent && point <= 0) {
        // Below one: 0.05 gives "5" and point -1, so one zero goes before the digit.
        text += "0." + std::string(std::size_t(-point), '0') + digits;
    } else {
        text += digits.substr(0, 1);
        if (count > 1)
            text += "." + digits.substr(1);
        text += exponent >= 0 ? "e+" : "e-";
        text += std::to_string(std::abs(exponent));
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}
