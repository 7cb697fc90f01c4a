#pragma once

#include <QCoroFwd>
#include <QObject>
#include <QPointer>

#include <functional>

class TimelineRequests;
class QWidget;

// Undo of the last timeline edit for one button (the DJ panel's row or the
// mix page's readout button): one request at a time, its answer worded on
// the page's snack bar for 3 s. An answer after `owner` went is dropped.
class UndoLastEdit final : public QObject {
    Q_OBJECT

public:
    // `connected` says whether the application counts as connected.
    UndoLastEdit(TimelineRequests* requests, std::function<bool()> connected, QWidget* owner);

    [[nodiscard]] bool busy() const { return _busy; }
    void run();

signals:
    void busyChanged(bool busy);

private:
    QCoro::Task<void> undo();
    void setBusy(bool busy);

    TimelineRequests* _requests;
    std::function<bool()> _connected;
    QPointer<QWidget> _owner;
    bool _busy = false;
};
