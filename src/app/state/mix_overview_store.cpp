#include "state/mix_overview_store.h"

#include "generated/product_copy.h"
#include "models/mix/mix_overview.h"
#include "state/mix_overview_request.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "utils/json_element_of.h"
#include "utils/json_integers.h"
#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"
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

void MixOverviewStore::onSelectedVocalsApplied(simdjson::dom::object event)
{
    const JsonObjectReader reader(event);
    const std::optional<qint64> index = reader.optionalInt("compseg_index");
    const std::optional<simdjson::dom::array> applied = reader.optionalArray("mash_indices_applied");
    if (!index) {
        _errorText = kBehindTheMix;
        _errorDetails = QStringLiteral("selected_vocals_applied: missing or non-int compseg_index in payload (")
            + jsonValueText(jsonElementOf(event)) + QStringLiteral(")");
    } else if (!applied) {
        _errorText = kBehindTheMix;
        _errorDetails =
            QStringLiteral("selected_vocals_applied: missing or non-list mash_indices_applied in payload for compseg ")
            + QString::number(*index);
    } else {
        _appliedMashIndices.insert(*index, jsonIntegerElements(*applied));
        _fallbackToDefault.insert(*index, reader.optionalBool("fallback_to_default") == true);
        std::optional<QString> warning = reader.optionalString("warning_message");
        if (warning && warning->trimmed().isEmpty())
            warning.reset();
        if (warning)
            AppLog::w(kMixOverviewTag, QStringLiteral("selected vocals applied with a warning"), *warning);
        _applyWarnings.insert(*index, std::move(warning));
    }
    notifyChanged();
}

void MixOverviewStore::clearForMixSwitch()
{
    clearOverview();
    _errorText.reset();
    _errorDetails.clear();
    notifyChanged();
}
