/*
 * Holds the last loaded mix overview and, beside it, what the engine reported for each edited
 * section. A request awaits the injected loader and ends either in applyOverview, which replaces
 * the overview and drops the error, or in a branch that picks an error text by the kind of
 * failure. Listeners are notified once the fields are written, and the caller gets the outcome as
 * well. Edit outcomes come in separately through onSelectedVocalsApplied and are not touched by a
 * load.
 */
#include "state/mix_overview_store.h"

#include "generated/product_copy.h"
#include "models/mix/selected_vocals_applied.h"
#include "utils/app_log.h"
#include "utils/failure_copy.h"
#include "utils/reply_failure.h"

#include <QPointer>
#include <QCoroTask>

namespace {

const QString kMixOverviewTag = QStringLiteral("mixOverview");
const QString kAction = QStringLiteral("load the mix");

}  // namespace

MixOverviewStore::MixOverviewStore(Load load, ConnectedProbe connected, QObject* parent)
    : ChangeNotifier(parent)
    , _load(std::move(load))
    , _connected(std::move(connected))
{
}

QCoro::Task<EngineResult<void>> MixOverviewStore::requestMixOverview()
{
    // A store built without a loader takes the same path as a failed load, so the screen shows an
    // error and the caller gets notConnected.
    if (!_load) {
        fail(ProductCopy::failureDisconnected(kAction),
             QStringLiteral("requestMixOverview: WebSocket not bound; overview fetch requires a live engine connection"));
        co_return EngineFailure::notConnected();
    }
    // The store can be destroyed while the load is suspended. The guard turns null then, so it has
    // to be checked before a member is touched again.
    QPointer<MixOverviewStore> self(this);
    // The copy lives in the coroutine frame, so the callable and its captures outlast the store if
    // that goes first.
    const Load load = _load;
    EngineResult<MixOverview> overview = co_await load();
    // With the store gone there is nothing left to update, but the caller still learns how the
    // load ended.
    if (!self)
        co_return overview ? EngineResult<void>() : EngineResult<void>(overview.error());
    if (overview) {
        self->applyOverview(std::move(overview).value());
        co_return {};
    }
    const EngineFailure& failure = overview.error();
    if (failure.code() == EngineFailure::Code::malformed) {
        // The error is set here without fail(), so the held overview and its stale mark stay as
        // they were.
        self->_errorText = kLoadFailed;
        self->_errorDetails = QStringLiteral("applyMixOverviewPayload: missing compsegs list in payload");
        self->notifyChanged();
    } else if (const std::optional<ReplyFailure>& refusal = failure.refusal()) {
        AppLog::w(kMixOverviewTag, QStringLiteral("load refused"), refusal->details());
        self->fail(refusal->code() == QStringLiteral("busy") ? ProductCopy::failureBusy(kAction) : kLoadFailed,
                   refusal->details());
    } else {
        AppLog::w(kMixOverviewTag, kAction + QStringLiteral(" failed"), failure.detail());
        // The probe is asked after the load has ended, so the sentence fits the connection at that
        // moment. An unset probe counts as not connected.
        self->fail(FailureCopy::sentenceFor(failure, kAction, self->_connected && self->_connected()), failure.detail());
    }
    co_return failure;
}

void MixOverviewStore::fail(QString text, QString details)
{
    _errorText = std::move(text);
    _errorDetails = std::move(details);
    // Only an overview with sections is worth keeping: three loaded sections stay and turn stale,
    // while a loaded but empty list is cleared and counts as not loaded.
    if (_overviewLoaded && !_compsegs.isEmpty())
        _overviewStale = true;
    else
        clearOverview();
    notifyChanged();
}

// Raises no signal; callers notify once their other fields are set too.
void MixOverviewStore::clearOverview()
{
    _compsegs.clear();
    _currentCompsegIndex.reset();
    _selectedVocals.clear();
    _overviewLoaded = false;
    _overviewStale = false;
}

void MixOverviewStore::applyOverview(MixOverview overview)
{
    _compsegs = std::move(overview.compsegs);
    _selectedVocals = std::move(overview.selectedVocals);
    _currentCompsegIndex = overview.currentCompsegIndex;
    _overviewLoaded = true;
    _overviewStale = false;
    _errorText.reset();
    _errorDetails.clear();
    notifyChanged();
}

void MixOverviewStore::onSelectedVocalsApplied(const SelectedVocalsApplied& applied)
{
    // The maps are keyed by section, so a later report for a section replaces the earlier one. An
    // absent warning is stored as well, which removes the previous one.
    _appliedMashIndices.insert(applied.compsegIndex, applied.mashIndicesApplied);
    _fallbackToDefault.insert(applied.compsegIndex, applied.fallbackToDefault);
    if (applied.warning)
        AppLog::w(kMixOverviewTag, QStringLiteral("selected vocals applied with a warning"), *applied.warning);
    _applyWarnings.insert(applied.compsegIndex, applied.warning);
    notifyChanged();
}

void MixOverviewStore::markBehindTheMix(QString details)
{
    _errorText = kBehindTheMix;
    _errorDetails = std::move(details);
    notifyChanged();
}

void MixOverviewStore::clearForMixSwitch()
{
    clearOverview();
    _errorText.reset();
    _errorDetails.clear();
    notifyChanged();
}
