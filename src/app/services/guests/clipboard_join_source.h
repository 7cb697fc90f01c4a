#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

class Clipboard;

// Reads the clipboard for a join link. The text is never logged.
class ClipboardJoinSource {
public:
    explicit ClipboardJoinSource(Clipboard& clipboard);

    // The clipboard's plain text; none when it holds no text or cannot be read.
    QCoro::Task<std::optional<QString>> readText();

private:
    Clipboard& _clipboard;
};
