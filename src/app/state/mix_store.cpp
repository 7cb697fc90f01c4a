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

void MixStore::setWsServerAddress(const QString& address)
{
    _wsServerAddress = address;
    notifyChanged();
}

void MixStore::setNeedsLibraryOnboarding(bool value)
{
    setAndNotify(_needsLibraryOnboarding, std::optional<bool>(value));
}
