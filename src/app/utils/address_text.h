#pragma once

#include <QString>

namespace AddressText {
// The authority part of an address as typed or dialled: a leading scheme
// ("ws://", any letter case), a leading "//", and any path, query or fragment
// removed, then trimmed. No default port is added.
[[nodiscard]] QString authorityOf(const QString& text);
}  // namespace AddressText
