#pragma once

#include "widgets/theme/theme_icon.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>
#include <QWidget>

class OverlayHost;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SupportServices;

// What the four support rows share: a filled button with an icon and a
// label, a grey caption beside it, and a busy state in which the button
// shows an hourglass and a progress label and a press does nothing. A row
// shows only while this device is the host, and follows the live mix store.
class SupportRow : public QWidget {
    Q_OBJECT

public:
    struct Look {
        ThemeIcon icon;
        QString label;
        QString busyLabel;
        QString buttonKey;  // may be empty
        QString caption;    // may be empty
    };

    [[nodiscard]] bool isBusy() const { return _busy; }
    [[nodiscard]] QPushButton* button() const { return _button; }

protected:
    SupportRow(SupportServices& services, const Look& look, QWidget* parent);

    // The row's work after a press that is not refused.
    virtual void press() = 0;
    // Whether the row shows at all; by default while this device is the host.
    [[nodiscard]] virtual bool shouldShow() const;
    // Whether the button may be pressed when the row is not busy.
    [[nodiscard]] virtual bool canPress() const { return true; }
    // Updates the row's own controls; called at the end of every refresh.
    virtual void refreshContent() {}

    // Marks the row busy for a press's work; answers the page's overlay host (may be null).
    [[nodiscard]] QPointer<OverlayHost> beginWork();
    // Clears busy once the work ended; answers whether there is a host to show the outcome on.
    [[nodiscard]] bool endWork(const QPointer<OverlayHost>& messenger);
    void setBusy(bool busy);
    // Re-reads what decides the row's visibility and button.
    void refresh();
    // Runs the row's work; what it throws is logged.
    void startWork(QCoro::Task<void> work, const QString& what);

    [[nodiscard]] QVBoxLayout* column() const { return _column; }
    [[nodiscard]] QWidget* buttonRow() const { return _buttonRow; }
    [[nodiscard]] SupportServices& services() const { return _services; }

private:
    SupportServices& _services;
    Look _look;
    bool _busy = false;
    QVBoxLayout* _column;
    QWidget* _buttonRow;
    QPushButton* _button;
};
