#pragma once

#include <QMetaObject>
#include <QWidget>

class ChangeNotifier;
class OverlayHost;

// A notice that draws nothing of its own: it listens to one store and shows
// snack bars through the overlay host of the page it sits on. It acts only
// while it exists, so a page that goes takes its notices with it.
class StoreToast : public QWidget {
    Q_OBJECT

public:
    explicit StoreToast(QWidget* parent);

protected:
    // Listens to `store` from now on, and to nothing else; null listens to nothing.
    void subscribe(ChangeNotifier* store);
    // The overlay host above this notice, or null.
    [[nodiscard]] OverlayHost* messenger() const;

    // Each notification of the store subscribed to.
    virtual void onStoreChanged() = 0;

private:
    QMetaObject::Connection _subscription;
};
