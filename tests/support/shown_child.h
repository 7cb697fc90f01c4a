#pragma once

#include <QString>
#include <QWidget>

namespace TestSupport {

// The child of `root` named `key` that is on show: a rebuilt view's old
// parts may linger hidden until their deferred deletion.
template <typename T = QWidget>
[[nodiscard]] T* shownChild(const QWidget& root, const QString& key)
{
    for (T* widget : root.findChildren<T*>(key)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

}  // namespace TestSupport
