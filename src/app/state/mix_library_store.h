#pragma once

#include "models/mix/saved_mix.h"
#include "state/change_notifier.h"

#include <QCoroFwd>
#include <QList>

#include <functional>
#include <optional>

// The saved mixes of the engine's list_mixes answer, in the engine's order.
class MixLibraryStore final : public ChangeNotifier {
    Q_OBJECT

public:
    // Reads the saved mixes once: the list, or none when the request failed,
    // was refused or carried no list (the loader logs why). Only a
    // programming error reaches its caller.
    using Load = std::function<QCoro::Task<std::optional<QList<SavedMix>>>()>;

    explicit MixLibraryStore(Load load = {}, QObject* parent = nullptr);

    [[nodiscard]] bool isBound() const { return bool(_load); }
    [[nodiscard]] const QList<SavedMix>& mixes() const { return _mixes; }

    // Asks for the list again (nothing while not bound). Notifies as it starts
    // and when it ends; a list that did not come keeps the one held. Only a
    // programming error reaches the caller.
    QCoro::Task<void> refresh();

private:
    Load _load;
    QList<SavedMix> _mixes;
};
