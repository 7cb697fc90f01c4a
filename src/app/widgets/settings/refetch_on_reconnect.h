#pragma once

#include <QCoroFwd>
#include <QObject>
#include <QPointer>

#include <functional>

class GuestSessionStore;
class MixStore;
class QWidget;

// The read discipline of a settings row that shows a value the engine holds:
// a first read once the row has first been shown, one read at a time, and a
// new read when the engine link becomes usable again while the row still
// lacks a value the engine confirmed.
//
// The link is usable when the live-mix store's status is "connected" and
// there is no guest session store or its join phase is idle or joined. Any
// number of store notifications in one turn of the event loop make one
// check. A read asked for while one runs is folded into one rerun after it,
// made only when the row still needs it and the link is still usable.
//
// It belongs to the row (its parent): it dies with it, and a read that ends
// after that touches nothing.
class RefetchOnReconnect final : public QObject {
    Q_OBJECT

public:
    using NeedsRead = std::function<bool()>;
    using ReadRow = std::function<QCoro::Task<void>()>;

    RefetchOnReconnect(QWidget* row, NeedsRead needsReadOnReconnect, ReadRow readRow);

    // Follows these stores (either may be null); binding the ones already
    // held does nothing. Starts no read.
    void bind(MixStore* mix, GuestSessionStore* guestSession);
    // Runs the row's read, or marks a rerun when one is running; what the
    // read throws reaches the caller.
    QCoro::Task<void> runRowRead();

    [[nodiscard]] bool usable() const;
    [[nodiscard]] bool readInFlight() const { return _readInFlight; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onStoreChanged();
    void checkUsable();
    void startRead();

    QPointer<QWidget> _row;
    NeedsRead _needsReadOnReconnect;
    ReadRow _readRow;
    QPointer<MixStore> _liveMix;
    QPointer<GuestSessionStore> _guestSession;
    QMetaObject::Connection _mixConnection;
    QMetaObject::Connection _guestConnection;
    bool _wasUsable = false;
    bool _checkScheduled = false;
    bool _readInFlight = false;
    bool _rerunRequested = false;
    bool _firstShown = false;
};
