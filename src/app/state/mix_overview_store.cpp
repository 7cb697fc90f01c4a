#include "state/mix_overview_store.h"

#include "generated/product_copy.h"
#include "models/mix/mix_overview.h"
#include "models/mix/selected_vocals_applied.h"
#include "state/mix_overview_request.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "utils/json_element_of.h"
#include "utils/reply_failure.h"

#include <QPointer>
#include <simdjson.h>
#include <QCoroTask>

namespace {

const QString kMixOverviewTag = QStringLiteral("mixOverview");
const QString kAction = QStringLiteral("load the mix");

}  // namespace

MixOverviewStore::MixOverviewStore(EngineRequest request, ConnectedProbe connected, QObject* parent)
    : ChangeNotifier(parent)
    , _request(std::move(request))
    , _connected(std::move(connected))
{
}

QCoro::Task<std::optional<EngineFrame>> MixOverviewStore::requestMixOverview()
{
    if (!_request) {
        fail(ProductCopy::failureDisconnected(kAction),
             QStringLiteral("requestMixOverview: WebSocket not bound; overview fetch requires a live engine connection"));
        co_return std::nullopt;
    }
    QPointer<MixOverviewStore> self(this);
    const EngineRequest request = _request;
    std::optional<EngineFrame> reply;
    std::exception_ptr failure;
    try {
        reply.emplace(co_await sendGetMixOverview(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return reply;
    if (failure) {
        const QString error = exceptionText(failure);
        AppLog::w(kMixOverviewTag, kAction + QStringLiteral(" failed"), error);
        self->fail(FailureCopy::userMessageFor(failure, kAction, self->_connected && self->_connected()), error);
        co_return std::nullopt;
    }
    if (reply->text("status") == QStringLiteral("success")) {
        self->applyMixOverviewPayload(reply->object());
        co_return reply;
    }
    const ReplyFailure refusal = ReplyFailure::fromReply(jsonElementOf(reply->object()));
    AppLog::w(kMixOverviewTag, QStringLiteral("load refused"), refusal.details());
    self->fail(refusal.code() == QStringLiteral("busy") ? ProductCopy::failureBusy(kAction) : kLoadFailed,
               refusal.details());
    co_return reply;
}

void MixOverviewStore::fail(QString text, QString details)
{
    _errorText = std::move(text);
    _errorDetails = std::move(details);
    if (_overviewLoaded && !_compsegs.isEmpty())
        _overviewStale = true;
    else
        clearOverview();
    notifyChanged();
}

void MixOverviewStore::clearOverview()
{
    _compsegs.clear();
    _currentCompsegIndex.reset();
    _selectedVocals.clear();
    _overviewLoaded = false;
    _overviewStale = false;
}

void MixOverviewStore::applyMixOverviewPayload(simdjson::dom::object reply)
{
    std::optional<MixOverview> overview = MixOverview::fromReply(reply);
    if (!overview) {
        _errorText = kLoadFailed;
        _errorDetails = QStringLiteral("applyMixOverviewPayload: missing compsegs list in payload");
        notifyChanged();
        return;
    }
    _compsegs = std::move(overview->compsegs);
    _selectedVocals = std::move(overview->selectedVocals);
    _currentCompsegIndex = overview->currentCompsegIndex;
    _overviewLoaded = true;
    _overviewStale = false;
    _errorText.reset();
    _errorDetails.clear();
    notifyChanged();
}

void MixOverviewStore::onSelectedVocalsApplied(const SelectedVocalsApplied& applied)
{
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
