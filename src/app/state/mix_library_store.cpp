/*
 * Reloads the saved mixes through a loader function and swaps the list only when a new one came.
 */
#include "state/mix_library_store.h"

#include <QPointer>
#include <QCoroTask>

MixLibraryStore::MixLibraryStore(Load load, QObject* parent)
    : ChangeNotifier(parent)
    , _load(std::move(load))
{
}

QCoro::Task<> MixLibraryStore::refresh()
{
    if (!_load)
        co_return;
    QPointer<MixLibraryStore> self(this);
    // The copy keeps the loader alive during the await even if the store is destroyed.
    const Load load = _load;
    notifyChanged();
    QCoro::Task<std::optional<QList<SavedMix>>> answer = load();
    std::optional<QList<SavedMix>> mixes = co_await std::move(answer);
    if (!self)
        co_return;
    if (mixes)
        self->_mixes = *std::move(mixes);
    self->notifyChanged();
}
