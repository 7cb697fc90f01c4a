#pragma once

#include "state/change_notifier.h"

#include <concepts>
#include <utility>

// One immutable value that screens watch. Publishing a value equal to the
// held one (by the type's equality) notifies nobody; a type without an
// equality of its own counts every publish as a change.
template <typename T>
class PublishedValue final : public ChangeNotifier {
public:
    explicit PublishedValue(T initial = T(), QObject* parent = nullptr)
        : ChangeNotifier(parent)
        , _value(std::move(initial))
    {
    }

    [[nodiscard]] const T& value() const { return _value; }

    void publish(T next)
    {
        if constexpr (std::equality_comparable<T>) {
            if (next == _value)
                return;
        }
        _value = std::move(next);
        notifyChanged();
    }

private:
    T _value;
};
