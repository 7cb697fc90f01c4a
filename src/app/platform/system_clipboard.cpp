/*
 * Moves plain text to and from the desktop clipboard, looking the clipboard up on every call and
 * reporting its absence through the optional result.
 */
#include "platform/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// Answers the reason for a failure, or none once the text has been read back equal.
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

// None means there is no clipboard or it holds no text.
std::optional<QString> SystemClipboard::text() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

Clipboard& Clipboard::system()
{
    static SystemClipboard clipboard;
    return clipboard;
}
