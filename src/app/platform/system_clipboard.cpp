#include "platform/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

std::optional<QString> SystemClipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return QStringLiteral("no clipboard in this session");
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->text(QClipboard::Clipboard) != text)
        return QStringLiteral("the clipboard did not take the text");
    return std::nullopt;
}

Clipboard& Clipboard::system()
{
    static SystemClipboard clipboard;
    return clipboard;
}
