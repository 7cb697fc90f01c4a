#pragma once

#include "models/mix/saved_mix.h"
#include "state/change_notifier.h"
#include "services/engine_link/engine_request.h"

#include <QCoroFwd>
#include <QList>

// The saved mixes of the engine's list_mixes answer, in the engine's order.
class MixLibraryStore final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit MixLibraryStore(EngineRequest request = {}, QObject* parent = nullptr);

    [[nodiscard]] bool isBound() const { return bool(_request); }
    [[nodiscard]] const QList<SavedMix>& mixes() const { return _mixes; }

    // Asks for the list again (nothing while not bound). Notifies as it starts
    // and when it ends; a failed or refused answer is logged and keeps the
    // list. Only a programming error reaches the caller.
    QCoro::Task<void> refresh();

private:
    void applyReply(const EngineFrame& reply);

    EngineRequest _request;
    QList<SavedMix> _mixes;
};
