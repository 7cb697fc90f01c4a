/*
 * Runs mix status refreshes for the eligible-pool sheet and builds its stage chain. `refresh`
 * numbers each run and records only the outcome of the newest, as a sentence in `_errorText` or as
 * none. `chain` later reads that sentence to explain an unknown count, so the two methods meet
 * only in this field.
 */
#include "state/eligible_pool_store.h"

#include "generated/product_copy.h"
#include "models/pool/pool_wire_exception.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"

#include <QPointer>
#include <QCoroTask>

namespace {

const QString kPoolTag = QStringLiteral("pool");

// Why a count of a collection's status block is unknown.
QString countNote(bool keyCarried, const PoolCollectionStatus& status)
{
    // A key missing from the status block is told apart from a key that came without a count: the
    // first asks for an update, the second depends on whether the pool is loaded.
    if (!keyCarried)
        return QStringLiteral("Not available yet. Update Quorbel to see this.");
    return status.poolLoaded == true ? QStringLiteral("Still counting. This fills in on the next update.")
                                     : QStringLiteral("Nothing to count yet.");
}

}  // namespace

EligiblePoolStore::EligiblePoolStore(MixStatusRequest requestMixStatus, ConnectedProbe connected, QObject* parent)
    : ChangeNotifier(parent)
    , _requestMixStatus(std::move(requestMixStatus))
    , _connected(std::move(connected))
{
}

QCoro::Task<> EligiblePoolStore::refresh()
{
    QPointer<EligiblePoolStore> self(this);
    const qint64 generation = ++_refreshGeneration;
    // The copy keeps the callable and its captures alive while the request is suspended, even if
    // the store is destroyed meanwhile.
    const MixStatusRequest request = _requestMixStatus;
    notifyChanged();
    std::optional<QString> error;
    try {
        co_await request();
    } catch (const PoolWireException& malformed) {
        // An overtaken or orphaned refresh neither logs nor builds a sentence. With runs 1 and 2
        // both open, a failure of run 1 finds generation 2 and is dropped.
        if (self && self->_refreshGeneration == generation) {
            AppLog::w(kPoolTag, QStringLiteral("get_mix_status reply was malformed"), malformed.message());
            error = QStringLiteral("Try again.");
        }
    } catch (...) {
        if (self && self->_refreshGeneration == generation) {
            const std::exception_ptr failure = std::current_exception();
            AppLog::w(kPoolTag, QStringLiteral("get_mix_status failed"), exceptionText(failure));
            error = FailureCopy::failureReasonFor(failure, self->_connected && self->_connected());
        }
    }
    // A newer refresh owns the outcome now.
    if (!self || self->_refreshGeneration != generation)
        co_return;
    // After a success `error` is empty, so this also clears the sentence of an earlier failure.
    self->_errorText = std::move(error);
    self->notifyChanged();
}

EligiblePoolChain EligiblePoolStore::chain(std::optional<qint64> libraryTotal, const PoolCollectionStatus& main,
                                           std::optional<qint64> readyCount, const EligibleResidency& residency,
                                           const TierExclusionStages& stages, const PoolCollectionStatus& vocals) const
{
    EligiblePoolChain::Corpus corpus;
    corpus.catalogCount = libraryTotal;
    corpus.mixReadyCount = readyCount;
    corpus.inPlaylistsCount = main.clipCount;
    corpus.inPlaylistsUnknownReason = countNote(main.hasClipCount, main);
    corpus.hiddenCount = main.hiddenExcluded;
    corpus.hiddenUnknownReason = countNote(main.hasHiddenExcluded, main);
    corpus.residentNowCount = residency.residentMain;
    if (_errorText)
        corpus.residentNowUnknownReason = ProductCopy::eligiblePoolUnknownHostError(*_errorText);
    // This count comes from the vocals collection, unlike the playlist and hidden counts, which
    // come from `main`.
    corpus.withoutVocalsCount = vocals.instrumentalExcluded;
    corpus.withoutVocalsUnknownReason = countNote(vocals.hasInstrumentalExcluded, vocals);
    corpus.residency = residency;
    corpus.tiers = stages;
    return EligiblePoolChain::fromCorpus(corpus);
}
