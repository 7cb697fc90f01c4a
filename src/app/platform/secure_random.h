#pragma once

#include <QByteArray>

#include <functional>

// Bytes from the operating system's secure random source, for secrets such
// as sign-in state and code verifiers. Never a seeded or shared generator.
namespace SecureRandom {
// What takes random bytes; tests hand in a fixed one.
using Source = std::function<QByteArray(int count)>;

// `count` bytes from OpenSSL's RAND_bytes; throws when the source fails.
[[nodiscard]] QByteArray bytes(int count);
}  // namespace SecureRandom
