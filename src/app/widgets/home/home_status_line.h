#pragma once

#include <QString>

#include <optional>

// The line under the home's title: the link's state, and while connected
// what the engine's health word says of the audio. A health word it does not
// know still reads "Connected", after a warning in the log.
[[nodiscard]] QString homeStatusLine(const QString& connectionStatus, const std::optional<QString>& healthText);
