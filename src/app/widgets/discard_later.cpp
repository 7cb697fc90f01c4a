/*
 * Removes widgets from view at once but leaves their deletion to the event loop.
 */
#include "widgets/discard_later.h"

#include <QWidget>

void discardLater(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void discardChildrenLater(QWidget* box)
{
    // `findChildren` returns its own list, so detaching children does not disturb the loop.
    for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        discardLater(child);
}
