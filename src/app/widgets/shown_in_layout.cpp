/*
 * Calls show() just for a widget hidden explicitly before, leaving others to their parent.
 */
#include "widgets/shown_in_layout.h"

#include <QWidget>

void setShownInLayout(QWidget* widget, bool shown)
{
    if (!shown)
        widget->hide();
    else if (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
        widget->show();
}
