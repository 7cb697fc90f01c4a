#pragma once

#include <QString>

#include <optional>

// Why a file of this entry name may not go into a diagnostics archive (its
// name shows audio or lyrics), or none when it may.
[[nodiscard]] std::optional<QString> uploadNameViolation(const QString& entryName);
