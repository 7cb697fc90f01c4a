#include "state/mix_store.h"

MixStore::MixStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

void MixStore::setWsStatus(const QString& status)
{
    _wsStatus = status;
    notifyChanged();
}
