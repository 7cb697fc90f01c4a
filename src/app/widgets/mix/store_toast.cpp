/*
 * Keeps the widget hidden and looks up the overlay host at each call.
 */
#include "widgets/mix/store_toast.h"

#include "widgets/overlay/overlay_host.h"

StoreToast::StoreToast(QWidget* parent)
    : QWidget(parent)
{
    setVisible(false);
}

OverlayHost* StoreToast::messenger() const
{
    return OverlayHost::of(this);
}
