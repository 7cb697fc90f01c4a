#include "widgets/inspector/inspector_verbs.h"

#include "generated/product_copy.h"
#include "services/engine_link/engine_frame.h"
#include "state/inspector_action_slot.h"
#include "state/mix_store.h"
#include "state/regenerate_store.h"
#include "utils/detached_task.h"
#include "utils/edit_refusal_copy.h"
#include "utils/failure_copy.h"
#include "utils/json_element_of.h"
#include "utils/ordered_json_of.h"

#include <cmath>
#include <simdjson.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

const QString kInspectorTag = QStringLiteral("inspector");
const QString kRoleRefusal = QStringLiteral("Only the host can change the mix.");

std::optional<QString> textAt(const OrderedJson& entry, const char* key)
{
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

std::optional<double> numberAt(const OrderedJson& entry, const char* key)
{
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

}  // namespace

InspectorVerbs::AlternativeRow InspectorVerbs::AlternativeRow::of(const OrderedJson& entry)
{
    AlternativeRow row;
    row.clipId = textAt(entry, "clip_id");
    if (const auto index = numberAt(entry, "segment_index"))
        row.segmentIndex = qint64(std::round(*index));
    const auto rejected = entry.find("rejected");
    row.rejected = rejected != entry.end() && rejected->is_boolean() && rejected->get<bool>();
    row.previewLabel = textAt(entry, "preview_label").value_or(QString());
    row.score = numberAt(entry, "score").value_or(0);
    const auto useAlternate = entry.find("use_alternate");
    if (useAlternate != entry.end() && useAlternate->is_boolean())
        row.useAlternate = useAlternate->get<bool>();
    row.alignment = textAt(entry, "alignment");
    return row;
}

QString InspectorVerbs::AlternativeRow::keySuffix() const
{
    return clipId.value_or(QString()) + QLatin1Char('_') + QString::number(segmentIndex.value_or(-1));
}

InspectorVerbs::InspectorVerbs(MixStore& mix, InspectorActionSlot& slot, MixEditRequests& requests, QObject* parent)
    : QObject(parent)
    , _mix(mix)
    , _slot(slot)
    , _requests(requests)
{
}

void InspectorVerbs::say(const QString& text)
{
    _notice = text;
    _noticeDetails.clear();
    emit changed();
}

void InspectorVerbs::sayRefusal(const EditRefusal& refusal)
{
    _notice = refusal.message();
    _noticeDetails = refusal.details();
    emit changed();
}

void InspectorVerbs::sayFailure(const std::exception_ptr& error, const QString& action)
{
    say(FailureCopy::userMessageFor(error, action, _mix.isConnected()));
}

void InspectorVerbs::handleVerbReply(const EngineFrame& reply, const QString& action)
{
    const std::optional<QString> status = reply.text("status");
    if (status == QStringLiteral("completed") || status == QStringLiteral("success"))
        return;
    if (status == QStringLiteral("ignored")) {
        say(kRoleRefusal);
        return;
    }
    sayRefusal(EditRefusalCopy::editRefusal(jsonElementOf(reply.object()), ProductCopy::failureUnexplained(action)));
}

void InspectorVerbs::verb(const QString& label, Body body)
{
    _notice.reset();
    _noticeDetails.clear();
    emit changed();
    startDetached(runVerb(label, std::move(body)), kInspectorTag, label);
}

QCoro::Task<> InspectorVerbs::runVerb(QString label, Body body)
{
    QPointer<InspectorVerbs> self(this);
    QPointer<InspectorActionSlot> slot(&_slot);
    auto running = _slot.run(label, std::move(body));
    const bool ran = co_await std::move(running);
    if (ran || !self)
        co_return;
    const QString busy = slot && slot->runningVerb() ? *slot->runningVerb() : QStringLiteral("Another change");
    say(ProductCopy::mixInspectorActionBusy(busy));
}

QCoro::Task<std::optional<EngineFrame>> InspectorVerbs::awaitReply(QCoro::Task<EngineFrame> request, QString action)
{
    QPointer<InspectorVerbs> self(this);
    std::optional<EngineFrame> reply;
    std::exception_ptr failure;
    try {
        reply.emplace(co_await std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (failure)
        sayFailure(failure, action);
    co_return reply;
}

QCoro::Task<> InspectorVerbs::plainVerb(QCoro::Task<EngineFrame> request, QString action)
{
    auto waiting = awaitReply(std::move(request), action);
    const std::optional<EngineFrame> reply = co_await std::move(waiting);
    if (reply)
        handleVerbReply(*reply, action);
}

void InspectorVerbs::switchMain(qint64 compsegIndex, qint64 originalIndex)
{
    verb(kSwitch, [this, compsegIndex, originalIndex] { return switchBody(compsegIndex, originalIndex); });
}

QCoro::Task<> InspectorVerbs::switchBody(qint64 compsegIndex, qint64 originalIndex)
{
    QPointer<InspectorVerbs> self(this);
    QPointer<MixStore> mix(&_mix);
    _mix.setSwitchPending(compsegIndex);
    auto sending = _requests.requestSwitchToSecondaryMain(compsegIndex, originalIndex);
    const AffordanceResult result = co_await std::move(sending);
    if (result.status == AffordanceStatus::binding || result.status == AffordanceStatus::suggestion)
        co_return;
    if (mix)
        mix->clearSwitchPending();
    if (!self)
        co_return;
    const std::string replyText = JsonWriter::compact(result.reply ? result.reply->get() : OrderedJson::object());
    simdjson::dom::parser parser;
    const auto parsed = parser.parse(replyText);
    sayRefusal(EditRefusalCopy::editRefusal(parsed.value_unsafe(), QStringLiteral("Couldn't switch songs. Try again.")));
}

void InspectorVerbs::regenerate(qint64 compsegIndex)
{
    verb(kRegenerate, [this, compsegIndex] { return regenerateBody(compsegIndex); });
}

QCoro::Task<> InspectorVerbs::regenerateBody(qint64 compsegIndex)
{
    auto waiting = awaitReply(_requests.requestRegenerateCompseg(_regenerate.data(), compsegIndex), QStringLiteral("regenerate that part"));
    const std::optional<EngineFrame> reply = co_await std::move(waiting);
    if (!reply)
        co_return;
    if (reply->text("status") == QStringLiteral("computing"))
        co_return;
    sayRefusal(EditRefusalCopy::editRefusal(jsonElementOf(reply->object()), RegenerateStore::kFailedSentence));
}

void InspectorVerbs::applyAlternative(QString progressEventId, qint64 rngSeed)
{
    verb(kApply, [this, progressEventId, rngSeed] {
        return plainVerb(_requests.requestApplyCompsegAlternative(_regenerate.data(), progressEventId, rngSeed),
                         QStringLiteral("apply that option"));
    });
}

void InspectorVerbs::keepOriginal(QString progressEventId)
{
    verb(kKeepOriginal, [this, progressEventId] {
        return plainVerb(_requests.requestKeepOriginalCompseg(_regenerate.data(), progressEventId),
                         QStringLiteral("keep the original"));
    });
}

void InspectorVerbs::nextVocal(SelectedRollObject selected)
{
    verb(kNextVocal, [this, selected] {
        return plainVerb(_requests.sendAdvanceMashupVocal(selected.lane.value_or(QString()), selected.segref),
                         QStringLiteral("switch that vocal"));
    });
}

void InspectorVerbs::reject(MixEditRequests::VocalRect rect)
{
    verb(kReject, [this, rect] {
        return plainVerb(_requests.requestDismissVocalRect(rect), QStringLiteral("dismiss that part"));
    });
}

void InspectorVerbs::extend(MixEditRequests::VocalRect rect)
{
    verb(kExtend, [this, rect] {
        return plainVerb(_requests.requestExtendVocalRect(rect), QStringLiteral("extend that part"));
    });
}

void InspectorVerbs::showAlternatives(SelectedRollObject selected, std::optional<qint64> owningPart)
{
    if (!owningPart) {
        say(kNoOwningPart);
        return;
    }
    const qint64 part = *owningPart;
    verb(kShowAlternatives, [this, selected, part] { return alternativesBody(selected, part); });
}

QCoro::Task<> InspectorVerbs::alternativesBody(SelectedRollObject selected, qint64 owningPart)
{
    auto waiting = awaitReply(_requests.sendGetSegmentrefAlternatives(owningPart, selected.segref), QStringLiteral("load the alternatives"));
    const std::optional<EngineFrame> reply = co_await std::move(waiting);
    if (!reply)
        co_return;
    if (reply->text("status") != QStringLiteral("completed")) {
        sayRefusal(EditRefusalCopy::editRefusal(jsonElementOf(reply->object()),
                                                QStringLiteral("Couldn't load alternatives. Try again.")));
        co_return;
    }
    QList<JsonValue> rows;
    if (const auto list = reply->member("alternatives"); list && list->is_array()) {
        for (const simdjson::dom::element entry : simdjson::dom::array(*list)) {
            if (entry.is_object())
                rows.append(orderedJsonOf(entry));
        }
    }
    _vocalAlternatives = std::move(rows);
    _vocalAlternativesFor = selected;
    emit changed();
}

void InspectorVerbs::swap(qint64 owningPart, std::optional<QString> segrefId, AlternativeRow row)
{
    verb(kSwap, [this, owningPart, segrefId, row] { return swapBody(owningPart, segrefId, row); });
}

QCoro::Task<> InspectorVerbs::swapBody(qint64 owningPart, std::optional<QString> segrefId, AlternativeRow row)
{
    MixEditRequests::VocalSwap swap;
    swap.compsegIndex = owningPart;
    swap.newClipId = row.clipId.value_or(QString());
    swap.segrefId = segrefId;
    swap.newUseAlternate = row.useAlternate;
    swap.newAlignment = row.alignment;
    swap.newSegmentIndex = row.segmentIndex;
    auto waiting = awaitReply(_requests.sendSwapSegmentref(swap), QStringLiteral("swap that vocal"));
    const std::optional<EngineFrame> reply = co_await std::move(waiting);
    if (!reply)
        co_return;
    handleVerbReply(*reply, QStringLiteral("swap that vocal"));
    if (reply->text("status") == QStringLiteral("completed")) {
        _vocalAlternatives.clear();
        _vocalAlternativesFor.reset();
        emit changed();
    }
}

void InspectorVerbs::restore(std::optional<qint64> owningPart, QString clipId, qint64 segmentIndex)
{
    if (!owningPart) {
        say(kNoOwningPart);
        return;
    }
    const qint64 part = *owningPart;
    verb(kRestore, [this, part, clipId, segmentIndex] {
        return plainVerb(_requests.sendRestoreVocalSegment(part, clipId, segmentIndex), QStringLiteral("restore that vocal"));
    });
}
