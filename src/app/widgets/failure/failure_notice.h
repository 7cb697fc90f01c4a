#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

class Clipboard;
class FailureDetails;
class QLabel;

// A failure shown in place, in a card or a settings section: the sentence in
// the caller's colour and size, and under it its details, folded.
class FailureNotice final : public QWidget {
    Q_OBJECT

public:
    // `messageKey` names the sentence's label (may be empty); `fontSize` is in pixels.
    FailureNotice(const QString& message, const QString& details, const QString& messageKey, QRgb color, qreal fontSize,
                  Clipboard& clipboard, QWidget* parent = nullptr);

    [[nodiscard]] QLabel* messageLabel() const { return _message; }
    [[nodiscard]] FailureDetails* details() const { return _details; }

private:
    QLabel* _message;
    FailureDetails* _details;
};
