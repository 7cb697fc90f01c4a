/*
 * Gathers values from several stores into one set of inputs for the sheet, and opens the dialog as
 * a task that can be awaited. The connected change signals all lead to refreshSheet(), which
 * computes every input afresh, so no signal has to say what changed. The opening function starts a
 * refresh of the eligible pool, shows the dialog and then waits until it is destroyed.
 */
#include "widgets/alternatives/eligible_pool_dialog.h"

#include "models/pool/pool_collection_status.h"
#include "state/eligible_pool_store.h"
#include "state/library/library_store.h"
#include "state/library/playlist_store.h"
#include "state/mix_status_store.h"
#include "state/readiness_store.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"

#include <QCoroFuture>
#include <QPromise>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

const QString kEligiblePoolTag = QStringLiteral("eligiblePool");

}  // namespace

// inputs() already runs in the initializer list and reads `_stores`, so `_stores` must stay
// declared before `_sheet`.
EligiblePoolDialog::EligiblePoolDialog(Stores stores, QWidget* parent)
    : QDialog(parent)
    , _stores(stores)
    , _sheet(new EligiblePoolSheet(inputs(), this))
{
    setObjectName(QStringLiteral("eligible_pool_dialog"));
    setWindowTitle(EligiblePoolSheet::kTitle);
    setMaximumWidth(kMaxWidth);
    resize(kMaxWidth, 640);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_sheet);

    connect(_stores.eligiblePool, &EligiblePoolStore::changed, this, &EligiblePoolDialog::refreshSheet);
    connect(_stores.readiness, &ReadinessStore::changed, this, &EligiblePoolDialog::refreshSheet);
    if (_stores.playlists)
        connect(_stores.playlists, &PlaylistStore::changed, this, &EligiblePoolDialog::refreshSheet);
    if (_stores.mixStatus)
        connect(_stores.mixStatus, &MixStatusStore::changed, this, &EligiblePoolDialog::refreshSheet);
}

EligiblePoolSheet::Inputs EligiblePoolDialog::inputs() const
{
    QStringList rebuildLabels;
    if (_stores.playlists) {
        for (const QString& lane : {PoolCollectionStatus::kMain, PoolCollectionStatus::kVocals}) {
            if (const std::optional<QString> label = _stores.playlists->rebuildLabelFor(lane))
                rebuildLabels.append(*label);
        }
    }
    const ReadinessStore& readiness = *_stores.readiness;
    const bool ready = readiness.hydrated() && !readiness.warming();
    // A ready readiness store with a total above zero wins over the library's own total, and zero
    // counts as not known in both. An unready store and 500 songs in the library give 500; zero in
    // both leaves the count empty.
    std::optional<qint64> libraryCount;
    if (ready && readiness.total() > 0)
        libraryCount = readiness.total();
    else if (_stores.library->totalInLibrary() > 0)
        libraryCount = _stores.library->totalInLibrary();
    // Zero is a real answer here and is passed on; only an unready store leaves this count empty.
    const std::optional<qint64> mixReadyCount = ready ? std::optional<qint64>(readiness.mixReady()) : std::nullopt;

    // A store without a status yet is treated like an absent one: the four values below are then
    // default-constructed.
    const MixStatusStore* status = _stores.mixStatus && _stores.mixStatus->hasStatus() ? _stores.mixStatus : nullptr;
    const PoolCollectionStatus main = status ? status->poolFor(PoolCollectionStatus::kMain) : PoolCollectionStatus{};
    const PoolCollectionStatus vocals = status ? status->poolFor(PoolCollectionStatus::kVocals) : PoolCollectionStatus{};
    const EligibleResidency residency = status ? status->residency() : EligibleResidency{};
    const TierExclusionStages stages = status ? status->exclusionStages() : TierExclusionStages{};

    EligiblePoolStore* pool = _stores.eligiblePool;
    // The sheet keeps the retry callback, so the callback holds the store through a QPointer and
    // does nothing once the store is gone.
    return EligiblePoolSheet::Inputs{
        pool->chain(libraryCount, main, mixReadyCount, residency, stages, vocals),
        rebuildLabels,
        pool->errorText(),
        [pool = QPointer<EligiblePoolStore>(pool)] {
            if (pool)
                startDetached(pool->refresh(), kEligiblePoolTag, QStringLiteral("mix status refresh"));
        },
    };
}

void EligiblePoolDialog::refreshSheet()
{
    _sheet->setInputs(inputs());
}

QCoro::Task<> showEligiblePoolSheet(const ProviderRegistry& providers, QWidget* parent)
{
    EligiblePoolDialog::Stores stores;
    stores.library = providers.find<LibraryStore>();
    stores.eligiblePool = providers.find<EligiblePoolStore>();
    stores.readiness = providers.find<ReadinessStore>();
    stores.mixStatus = providers.find<MixStatusStore>();
    stores.playlists = providers.find<PlaylistStore>();
    if (!stores.library || !stores.eligiblePool || !stores.readiness)
        throw std::logic_error("\"What can play\" needs the library, eligible-pool and readiness stores");

    startDetached(stores.eligiblePool->refresh(), kEligiblePoolTag, QStringLiteral("mix status refresh"));
    auto* dialog = new EligiblePoolDialog(stores, parent);
    // Its end also comes when its parent goes first.
    auto ended = std::make_shared<QPromise<void>>();
    ended->start();
    // Closing emits finished, which schedules the deletion; destroyed then finishes the promise
    // and lets the waiting task go on. The lambda shares ownership of the promise, so it is still
    // there when the signal comes.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    QObject::connect(dialog, &QObject::destroyed, [ended] { ended->finish(); });
    // open() returns at once, so the event loop keeps running while the task waits below.
    dialog->open();
    co_await ended->future();
}
