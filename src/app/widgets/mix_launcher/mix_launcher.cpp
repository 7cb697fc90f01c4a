/*
 * Keeps a tab switch callback on a widget and lets code further down find it by climbing the
 * parent chain.
 */
#include "widgets/mix_launcher/mix_launcher.h"

#include <QWidget>

MixLauncher::MixLauncher(SelectTab selectTab, QWidget* frame)
    : QObject(frame)
    , _selectTab(std::move(selectTab))
{
    setObjectName(kObjectName);
}

void MixLauncher::selectTab(const QString& label) const
{
    // Calling an empty `std::function` would throw, so without a callback nothing happens.
    if (_selectTab)
        _selectTab(label);
}

MixLauncher* MixLauncher::maybeOf(const QWidget* context)
{
    for (const QWidget* level = context; level; level = level->parentWidget()) {
        if (auto* launcher = level->findChild<MixLauncher*>(QString(), Qt::FindDirectChildrenOnly))
            return launcher;
    }
    return nullptr;
}
