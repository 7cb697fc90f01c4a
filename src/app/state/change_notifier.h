#pragma once

#include <QObject>

#include <utility>

// Base of the stores: one `changed()` per real change, nothing for a value
// equal to the one already held.
class ChangeNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();

protected:
    // Assigns and notifies when the value differs; answers whether it did.
    template <typename T, typename U>
    bool setAndNotify(T& field, U&& value)
    {
        if (field == value)
            return false;
        field = std::forward<U>(value);
        emit changed();
        return true;
    }

    void notifyChanged() { emit changed(); }
};
