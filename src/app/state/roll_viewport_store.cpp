/*
 * Stores the view before notifying, so listeners read the new one.
 */
#include "state/roll_viewport_store.h"

RollViewportStore::RollViewportStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

void RollViewportStore::setView(const RollViewport& view)
{
    _view = view;
    notifyChanged();
}
