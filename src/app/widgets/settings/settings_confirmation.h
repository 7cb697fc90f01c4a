#pragma once

#include <QCoroFwd>
#include <QPointer>
#include <QRgb>
#include <QString>

class OverlayHost;

// A yes-or-no question of a settings section, asked as a dialog on the page.
struct SettingsConfirmation {
    QString dialogKey;
    QString title;
    QString text;
    QString note;  // grey, under the text; none when empty
    QString cancelLabel;
    QString cancelKey;
    QString confirmLabel;
    QString confirmKey;
    // The confirm button is filled with this colour.
    QRgb confirmColor;
};

// True only when the confirm button was pressed; closing the dialog any
// other way, or a page without a dialog host, answers false.
[[nodiscard]] QCoro::Task<bool> askSettingsConfirmation(QPointer<OverlayHost> host, SettingsConfirmation question);
