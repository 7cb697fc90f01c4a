#pragma once

#include "state/change_notifier.h"

#include <simdjson.h>

// The engine's mix status as the last get_mix_status answer gave it. So far
// it holds whether a status arrived and whether the last attempt failed; the
// status fields themselves come with the mix screens that read them.
class MixStatusStore final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit MixStatusStore(QObject* parent = nullptr);

    // A successful status was applied.
    [[nodiscard]] bool hasStatus() const { return _hasStatus; }
    // The last status attempt failed or was refused.
    [[nodiscard]] bool statusUnavailable() const { return _statusUnavailable; }

    // Applies a get_mix_status reply; one that is not "success" only marks
    // the status unavailable. Notifies once.
    void applyFromWire(simdjson::dom::object reply);
    // Notifies only when the mark was not set yet.
    void markStatusUnavailable();

private:
    bool _hasStatus = false;
    bool _statusUnavailable = false;
};
