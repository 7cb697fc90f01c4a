#include "widgets/mix/store_toast.h"

#include "state/change_notifier.h"
#include "widgets/overlay/overlay_host.h"

StoreToast::StoreToast(QWidget* parent)
    : QWidget(parent)
{
    setVisible(false);
}

void StoreToast::subscribe(ChangeNotifier* store)
{
    disconnect(_subscription);
    _subscription = {};
    if (store)
        _subscription = connect(store, &ChangeNotifier::changed, this, [this] { onStoreChanged(); });
}

OverlayHost* StoreToast::messenger() const
{
    return OverlayHost::of(this);
}
