#include "state/mix_status_store.h"

#include "utils/json_object_reader.h"

MixStatusStore::MixStatusStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

void MixStatusStore::applyFromWire(simdjson::dom::object reply)
{
    if (JsonObjectReader(reply).optionalString("status") != QStringLiteral("success")) {
        markStatusUnavailable();
        return;
    }
    _statusUnavailable = false;
    _hasStatus = true;
    notifyChanged();
}

void MixStatusStore::markStatusUnavailable()
{
    setAndNotify(_statusUnavailable, true);
}
