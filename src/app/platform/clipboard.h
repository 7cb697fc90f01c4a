#pragma once

#include <QString>

#include <optional>

// The system clipboard, behind a seam so tests can put a fake in its place.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Puts `text` on the clipboard as plain text; answers the error's text
    // when that failed, none when it worked.
    [[nodiscard]] virtual std::optional<QString> setText(const QString& text) = 0;
    // The clipboard's plain text; none when it holds no text or cannot be read.
    [[nodiscard]] virtual std::optional<QString> text() const = 0;

    // The clipboard of the desktop session.
    static Clipboard& system();
};
