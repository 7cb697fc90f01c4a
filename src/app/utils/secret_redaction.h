#pragma once

#include "utils/json_writer.h"

#include <QString>

#include <string_view>

// Masks the values of known secret keys (tokens, join and pairing secrets,
// passwords) so that nothing written to a log or shown as a snippet carries
// one. Keys are matched whole, in any letter case, at any depth.
namespace SecretRedaction {
inline constexpr std::string_view kMask = "[redacted]";
// JSON text nested deeper is masked as loose text, never parsed.
inline constexpr int kMaxParsedDepth = 64;

[[nodiscard]] bool isSecretKey(std::string_view key);
// Masks in place; answers whether anything was masked.
bool redact(OrderedJson& value);
// JSON text is masked member by member (text without a secret key comes back
// unchanged, byte for byte); text that is not JSON, such as a cut-off frame,
// has the value after each quoted secret key masked.
[[nodiscard]] QString redactText(const QString& text);
}  // namespace SecretRedaction
