#include "widgets/song_detail/clip_completion_cloud_action.h"

#include "constants/palette.h"
#include "platform/clock.h"
#include "generated/product_copy.h"
#include "services/engine_link/engine_frame.h"
#include "services/library/library_feed.h"
#include "services/support/reply_failure_of.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "utils/json_value_text.h"
#include "widgets/failure/failure_notice.h"
#include "widgets/library/plain_label.h"
#include "widgets/song_detail/clip_completion_text.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoroTask>
#include <simdjson.h>

namespace {

const QString kDidNotGoThrough = QStringLiteral("That request didn't go through. Try again.");
const QString kCantTellSong = QStringLiteral("Couldn't tell what happened with this song. Try again in a moment.");
const QString kCantTell = QStringLiteral("Couldn't tell what happened. Try again in a moment.");
const QString kCantPrepareOnline = QStringLiteral("This song can't be prepared online.");

}  // namespace

ClipCompletionCloudAction::ClipCompletionCloudAction(SongDetailServices services, QString clipId,
                                                     std::optional<CompletionCloudPending> pending, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _clipId(std::move(clipId))
    , _pending(pending)
    , _column(new QVBoxLayout(this))
    , _pendingLabel(plainLabel(QString(), QStringLiteral("clip_completion_cloud_pending"), this))
    , _expiredLabel(plainLabel(QString(), QStringLiteral("clip_completion_cloud_expired"), this))
    , _estimateLabel(plainLabel(QString(), QStringLiteral("clip_completion_cloud_estimate"), this))
    , _unmeasuredLabel(plainLabel(QString(), QStringLiteral("clip_completion_cloud_unmeasured"), this))
    , _working(plainLabel(QStringLiteral("Working…"), QStringLiteral("clip_completion_cloud_working"), this))
    , _button(new QPushButton(this))
{
    setObjectName(QStringLiteral("clip_completion_cloud_") + _clipId);
    _column->setContentsMargins(0, 4, 0, 0);
    _column->setSpacing(4);
    ThemeRoles::setTextColor(_expiredLabel, Palette::kWarning);
    for (QLabel* label : {_pendingLabel, _expiredLabel, _estimateLabel, _unmeasuredLabel, _working})
        _column->addWidget(label);
    ThemeRoles::makeTextButton(_button, Palette::kAccent);
    _column->addWidget(_button, 0, Qt::AlignLeft);
    connect(_button, &QPushButton::clicked, this, &ClipCompletionCloudAction::onPressed);
    render();
}

QString ClipCompletionCloudAction::megabytes(qint64 bytes)
{
    return ClipCompletionText::megabytes(bytes);
}

void ClipCompletionCloudAction::setPending(std::optional<CompletionCloudPending> pending)
{
    if (_pending == pending)
        return;
    _pending = pending;
    render();
}

void ClipCompletionCloudAction::render()
{
    const qint64 now = _services.clockOrSystem().wallMs();
    const bool pendingLive = _pending && !_pending->expired;
    if (pendingLive) {
        const QString requested = ClipCompletionText::wallClockStamp(_pending->requestedAt, now);
        _pendingLabel->setText(
            _pending->nextCheckAt
                ? ProductCopy::clipCompletionCloudPending(requested, ClipCompletionText::wallClockStamp(*_pending->nextCheckAt, now))
                : ProductCopy::clipCompletionCloudPendingNoNext(requested));
    }
    _pendingLabel->setVisible(pendingLive);
    const bool expired = _pending && _pending->expired;
    if (expired)
        _expiredLabel->setText(ProductCopy::clipCompletionCloudExpired(ClipCompletionText::wallClockStamp(_pending->requestedAt, now)));
    _expiredLabel->setVisible(expired);

    const bool eligible = _estimate && _estimate->eligible;
    if (eligible) {
        _estimateLabel->setText(ProductCopy::clipCompletionCloudEstimate(megabytes(_estimate->uploadBytes)));
        _unmeasuredLabel->setText(ProductCopy::clipCompletionCloudUnmeasured(_estimate->unmeasured.join(QStringLiteral(", "))));
    }
    _estimateLabel->setVisible(eligible);
    _unmeasuredLabel->setVisible(eligible && !_estimate->unmeasured.isEmpty());

    delete _outcome;
    _outcome = nullptr;
    if (_message) {
        _outcome = new FailureNotice(*_message, _details, QStringLiteral("clip_completion_cloud_outcome"),
                                     _failure ? Palette::kErrorText : ThemeColors::kPrimaryText, TypeScale::kCaptionPx,
                                     _services.clipboardOrSystem(), this);
        _column->insertWidget(_column->indexOf(_working), _outcome);
    }
    _working->setVisible(_busy);

    if (pendingLive || (_estimate && _estimate->alreadyPending) || _sent) {
        _button->setText(QStringLiteral("Check now"));
        _button->setObjectName(QStringLiteral("clip_completion_cloud_check"));
    } else if (eligible) {
        _button->setText(QStringLiteral("Send"));
        _button->setObjectName(QStringLiteral("clip_completion_cloud_confirm"));
    } else {
        _button->setText(QStringLiteral("Finish preparing online"));
        _button->setObjectName(QStringLiteral("clip_completion_cloud_ask"));
    }
    _button->setEnabled(!_busy);
}

void ClipCompletionCloudAction::onPressed()
{
    const QString key = _button->objectName();
    QCoro::Task<> task = key == QLatin1String("clip_completion_cloud_check")     ? _check()
                         : key == QLatin1String("clip_completion_cloud_confirm") ? _confirm()
                                                                                 : _ask();
    startDetached(std::move(task), QStringLiteral("clip-detail"), QStringLiteral("Online preparation"));
}

void ClipCompletionCloudAction::_say(const QString& message, bool failure, const QString& details)
{
    _message = message;
    _failure = failure;
    _details = details;
    render();
}

void ClipCompletionCloudAction::_sayThrown(const std::exception_ptr& error)
{
    _say(kDidNotGoThrough, true, exceptionText(error));
}

QString ClipCompletionCloudAction::_rowDetails(const EngineFrame& row)
{
    const std::optional<QString> status = row.memberText("status");
    const std::optional<QString> code = row.memberText("code");
    return FailureCopy::joinDetails({
        status ? std::optional<QString>(QStringLiteral("status: ") + *status) : std::nullopt,
        code ? std::optional<QString>(QStringLiteral("code: ") + *code) : std::nullopt,
        row.memberText("reason"),
    });
}

void ClipCompletionCloudAction::_sayRowFailure(const EngineFrame& row, const QString& fallback)
{
    _say(FailureCopy::cloudReanalysisMessage(row.text("code"), fallback), true, _rowDetails(row));
}

std::optional<EngineFrame> ClipCompletionCloudAction::_rowFor(const EngineFrame& reply)
{
    if (reply.text("status") != QStringLiteral("success")) {
        _say(kDidNotGoThrough, true, replyFailureOf(reply).details());
        return std::nullopt;
    }
    simdjson::dom::array clips;
    if (const auto list = reply.member("clips"); list && list->get_array().get(clips) == simdjson::SUCCESS) {
        for (simdjson::dom::element item : clips) {
            simdjson::dom::object object;
            if (item.get_object().get(object) != simdjson::SUCCESS)
                continue;
            EngineFrame row(nullptr, object);
            if (row.text("clip_id") == _clipId)
                return row;  // shares the reply's document, which the caller holds
        }
    }
    _say(kCantTellSong, true);
    return std::nullopt;
}

// The full-reanalysis request (an estimate, or the send itself) with the
// section busy meanwhile. None when this section went, or when the request
// failed, which has then been said.
QCoro::Task<std::optional<EngineFrame>> ClipCompletionCloudAction::_reanalysis(bool send)
{
    QPointer<ClipCompletionCloudAction> self(this);
    _busy = true;
    _message.reset();
    _failure = false;
    _details.clear();
    render();
    LibraryRequests& requests = _services.feed->requests();
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> request = requests.sendCloudFullReanalysis(QStringList{_clipId}, send);
        reply.emplace(co_await std::move(request));
    } catch (...) {
        if (self) {
            _busy = false;
            _sayThrown(std::current_exception());
        }
        co_return std::nullopt;
    }
    if (!self)
        co_return std::nullopt;
    _busy = false;
    co_return reply;
}

QCoro::Task<> ClipCompletionCloudAction::_ask()
{
    if (_busy || !_services.feed)
        co_return;
    QPointer<ClipCompletionCloudAction> self(this);
    _estimate.reset();
    QCoro::Task<std::optional<EngineFrame>> request = _reanalysis(false);
    const std::optional<EngineFrame> reply = co_await std::move(request);
    if (!self || !reply)
        co_return;
    const std::optional<EngineFrame> row = _rowFor(*reply);
    if (!row)
        co_return;
    const std::optional<simdjson::dom::element> bytes = row->member("upload_bytes");
    const std::optional<simdjson::dom::element> unmeasured = row->member("unmeasured");
    if (!bytes || !bytes->is_number() || !unmeasured || !unmeasured->is_array()) {
        _say(kCantTellSong, true);
        co_return;
    }
    CloudEstimate estimate;
    estimate.eligible = row->isTrue("eligible");
    estimate.alreadyPending = row->isTrue("already_pending");
    estimate.uploadBytes = bytes->is_int64() ? bytes->get_int64().value_unsafe()
                           : bytes->is_uint64() ? qint64(bytes->get_uint64().value_unsafe())
                                                : qint64(bytes->get_double().value_unsafe());
    estimate.unmeasured = jsonValueTexts(unmeasured->get_array().value_unsafe());
    _estimate = estimate;
    if (!estimate.eligible)
        _sayRowFailure(*row, kCantPrepareOnline);
    else
        render();
}

QCoro::Task<> ClipCompletionCloudAction::_confirm()
{
    if (_busy || !_estimate || !_estimate->eligible || !_services.feed)
        co_return;
    QPointer<ClipCompletionCloudAction> self(this);
    QCoro::Task<std::optional<EngineFrame>> request = _reanalysis(true);
    const std::optional<EngineFrame> reply = co_await std::move(request);
    if (!self || !reply)
        co_return;
    _estimate.reset();
    const std::optional<EngineFrame> row = _rowFor(*reply);
    if (!row)
        co_return;
    const QString status = row->text("status").value_or(QString());
    if (status == QLatin1String("submitted")) {
        _sent = true;
        _say(QStringLiteral("Sent. Select Check now to look for the result."), false);
    } else if (status == QLatin1String("failed")) {
        _sayRowFailure(*row, QStringLiteral("Couldn't send it. Try again."));
    } else if (status == QLatin1String("skipped")) {
        _sayRowFailure(*row, kCantPrepareOnline);
    } else {
        _say(kCantTell, true, _rowDetails(*row));
    }
}

QCoro::Task<> ClipCompletionCloudAction::_check()
{
    if (_busy || !_services.feed)
        co_return;
    QPointer<ClipCompletionCloudAction> self(this);
    _busy = true;
    _message.reset();
    _failure = false;
    _details.clear();
    render();
    LibraryRequests& requests = _services.feed->requests();
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> request = requests.sendCloudFullReanalysisCheck(QStringList{_clipId});
        reply.emplace(co_await std::move(request));
    } catch (...) {
        if (!self)
            co_return;
        _busy = false;
        _sayThrown(std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    _busy = false;
    const std::optional<EngineFrame> row = _rowFor(*reply);
    if (!row)
        co_return;
    const QString status = row->text("status").value_or(QString());
    if (status == QLatin1String("landed"))
        _say(QStringLiteral("The result arrived."), false);
    else if (status == QLatin1String("already-full"))
        _say(QStringLiteral("This song already has everything online preparation adds."), false);
    else if (status == QLatin1String("still-main") || status == QLatin1String("still-old-analysis"))
        _say(QStringLiteral("Not ready yet. Check again later."), false);
    else if (status == QLatin1String("no-cloud"))
        _say(QStringLiteral("Online preparation isn't available on this computer."), true);
    else if (status == QLatin1String("failed"))
        _sayRowFailure(*row, kDidNotGoThrough);
    else
        _say(kCantTell, true, _rowDetails(*row));
}
