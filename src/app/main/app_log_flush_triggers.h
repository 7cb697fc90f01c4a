#pragma once

#include <QObject>
#include <QPointer>

class AppLogSync;
class QWidget;

// When the log sync ships what is written at once on this desktop: when the
// window is hidden or minimised, the form that "out of sight" takes here
// (the windowing plug-ins never report a hidden or suspended application),
// and at quit, waiting a bounded time so the last records are not lost.
class AppLogFlushTriggers final : public QObject {
    Q_OBJECT

public:
    AppLogFlushTriggers(QWidget* window, AppLogSync& sync, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<AppLogSync> _sync;
};
