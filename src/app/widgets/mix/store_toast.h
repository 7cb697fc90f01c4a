#pragma once

#include <QList>
#include <QMetaObject>
#include <QWidget>

#include <utility>

class OverlayHost;

// A notice that draws nothing of its own: it listens to one store and shows
// snack bars through the overlay host of the page it sits on. It acts only
// while it exists, so a page that goes takes its notices with it.
class StoreToast : public QWidget {
    Q_OBJECT

public:
    explicit StoreToast(QWidget* parent);

protected:
    // Listens to these signals of `store` from now on, and to nothing else; null listens to nothing.
    template <typename Store, typename... Signals>
    void subscribe(Store* store, Signals... notifications)
    {
        for (const QMetaObject::Connection& subscription : std::as_const(_subscriptions))
            disconnect(subscription);
        _subscriptions.clear();
        if (store)
            (_subscriptions.append(connect(store, notifications, this, [this] { onStoreChanged(); })), ...);
    }
    // The overlay host above this notice, or null.
    [[nodiscard]] OverlayHost* messenger() const;

    // Each notification of a signal subscribed to.
    virtual void onStoreChanged() = 0;

private:
    QList<QMetaObject::Connection> _subscriptions;
};
