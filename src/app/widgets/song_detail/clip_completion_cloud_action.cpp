/*
 * Drives the online preparation of one song through a single button that asks for an estimate,
 * sends, or checks for a result. The fields hold the state and render() turns them into labels, an
 * outcome notice and the button's role; a press reads that role back and starts the matching
 * coroutine. Each coroutine marks the section busy, awaits one engine request, then stores what it
 * learned and renders again. The section may be destroyed during the wait, so members are touched
 * afterwards only once a QPointer has confirmed that it still exists.
 */
#include "widgets/song_detail/clip_completion_cloud_action.h"

#include "constants/palette.h"
#include "platform/clock.h"
#include "generated/product_copy.h"
#include "services/library/library_feed.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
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
    // The clipId parameter was moved from above, so the name has to come from the member.
    setObjectName(QStringLiteral("clip_completion_cloud_") + _clipId);
    _column->setContentsMargins(0, 4, 0, 0);
    _column->setSpacing(4);
    ThemeRoles::setTextColor(_expiredLabel, Palette::kWarning);
    for (QLabel* label : {_pendingLabel, _expiredLabel, _estimateLabel, _unmeasuredLabel, _working})
        _column->addWidget(label);
    ThemeRoles::makeTextButton(_button, Palette::kAccent);
    _column->addWidget(_button, 0, Qt::AlignLeft);
    connect(_button, &QPushButton::clicked, this, &ClipCompletionCloudAction::onPressed);
    // The first render hides the labels that have nothing to say and gives the button its text and
    // role.
    render();
}

QString ClipCompletionCloudAction::megabytes(qint64 bytes)
{
    return ClipCompletionText::megabytes(bytes);
}

void ClipCompletionCloudAction::setPending(std::optional<CompletionCloudPending> pending)
{
    // An equal record causes no redraw. A changed one leaves the estimate, the message and a
    // running request alone.
    if (_pending == pending)
        return;
    _pending = pending;
    render();
}

void ClipCompletionCloudAction::render()
{
    // One clock reading serves all the stamps, so the request time and the next check are worded
    // against the same moment.
    const qint64 now = _services.clockOrSystem().wallMs();
    const bool pendingLive = _pending && !_pending->expired;
    if (pendingLive) {
        const QString requested = ClipCompletionText::wallClockStamp(_pending->requestedAt, now);
        _pendingLabel->setText(
            _pending->nextCheckAt
                ? ProductCopy::clipCompletionCloudPending(requested, ClipCompletionText::wallClockStamp(*_pending->nextCheckAt, now))
                : ProductCopy::clipCompletionCloudPendingNoNext(requested));
    }
    // A pending record shows as either live or expired, never both; without a record both labels
    // are hidden.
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
    // The list of unmeasured items is read only behind eligible, which implies that an estimate
    // exists. An empty list hides the line.
    _unmeasuredLabel->setVisible(eligible && !_estimate->unmeasured.isEmpty());

    // The notice gets its text and colour when constructed, so every render replaces it. Deleting
    // the widget also takes it out of the layout, and the pointer is cleared because there may be
    // no new message.
    delete _outcome;
    _outcome = nullptr;
    if (_message) {
        _outcome = new FailureNotice(*_message, _details, QStringLiteral("clip_completion_cloud_outcome"),
                                     _failure ? Palette::kErrorText : ThemeColors::kPrimaryText, TypeScale::kCaptionPx,
                                     _services.clipboardOrSystem(), this);
        // Inserting at the index of _working puts the notice between the estimate lines and the
        // busy line, wherever that index now is.
        _column->insertWidget(_column->indexOf(_working), _outcome);
    }
    _working->setVisible(_busy);

    // Checking takes precedence over sending: an estimate that is both eligible and already
    // pending offers Check now, not Send. The same holds once _sent is set, which lasts as long as
    // this widget. An expired record does not count as live, so by itself it leads back to asking.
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
    // The objectName set by render() is the button's role, so a renamed role must change in both
    // places. A name that is neither check nor confirm falls through to asking.
    const QString key = _button->objectName();
    QCoro::Task<> task = key == QLatin1String("clip_completion_cloud_check")     ? _check()
                         : key == QLatin1String("clip_completion_cloud_confirm") ? _confirm()
                                                                                 : _ask();
    startDetached(std::move(task), QStringLiteral("clip-detail"), QStringLiteral("Online preparation"));
}

void ClipCompletionCloudAction::_say(const QString& message, bool failure, const QString& details)
{
    // All three are set together before the render, so no details or error colour from an earlier
    // message can stay behind.
    _message = message;
    _failure = failure;
    _details = details;
    render();
}

void ClipCompletionCloudAction::_sayFailure(const EngineFailure& failure)
{
    // The user sees one general sentence for any engine failure; the specifics go into the
    // details.
    _say(kDidNotGoThrough, true, failure.details());
}

QString ClipCompletionCloudAction::_rowDetails(const CloudReanalysisRow& row)
{
    // Status and code get a prefix when present, while the reason goes in unprefixed.
    return FailureCopy::joinDetails({
        row.statusText ? std::optional<QString>(QStringLiteral("status: ") + *row.statusText) : std::nullopt,
        row.codeText ? std::optional<QString>(QStringLiteral("code: ") + *row.codeText) : std::nullopt,
        row.reasonText,
    });
}

void ClipCompletionCloudAction::_sayRowFailure(const CloudReanalysisRow& row, const QString& fallback)
{
    _say(FailureCopy::cloudReanalysisMessage(row.code, fallback), true, _rowDetails(row));
}

std::optional<CloudReanalysisRow> ClipCompletionCloudAction::_rowFor(const QList<CloudReanalysisRow>& rows)
{
    // The first row with this song's id wins. A miss has been reported by the time none is
    // returned, so callers just stop.
    for (const CloudReanalysisRow& row : rows) {
        if (row.clipId == _clipId)
            return row;
    }
    _say(kCantTellSong, true);
    return std::nullopt;
}

// The full-reanalysis request (an estimate, or the send itself) with the
// section busy meanwhile: its rows or the engine's refusal. None when this
// section went, or when the request failed, which has then been said.
QCoro::Task<std::optional<EngineResult<QList<CloudReanalysisRow>>>> ClipCompletionCloudAction::_reanalysis(bool send)
{
    QPointer<ClipCompletionCloudAction> self(this);
    // Busy goes up before the wait and render() disables the button, which keeps a second press
    // from starting another request. The old message is cleared at the same time.
    _busy = true;
    _message.reset();
    _failure = false;
    _details.clear();
    render();
    LibraryRequests& requests = _services.feed->requests();
    QCoro::Task<EngineResult<QList<CloudReanalysisRow>>> request = requests.sendCloudFullReanalysis(QStringList{_clipId}, send);
    EngineResult<QList<CloudReanalysisRow>> rows = co_await std::move(request);
    // The widget may have gone during the wait; from here no member may be touched unless self is
    // still set.
    if (!self)
        co_return std::nullopt;
    // Busy is cleared without a render. A caller that receives a result must end in render() or
    // one of the say methods, or the section keeps showing Working… with a disabled button.
    _busy = false;
    // A refusal is passed on as a result, so callers still have to test ok() before they read
    // rows. Other failures are reported here.
    if (!rows.ok() && !rows.error().isRefusal()) {
        _sayFailure(rows.error());
        co_return std::nullopt;
    }
    co_return rows;
}

QCoro::Task<> ClipCompletionCloudAction::_ask()
{
    if (_busy || !_services.feed)
        co_return;
    QPointer<ClipCompletionCloudAction> self(this);
    // Dropped before the request, so a failed ask cannot leave an older estimate open to
    // confirmation.
    _estimate.reset();
    QCoro::Task<std::optional<EngineResult<QList<CloudReanalysisRow>>>> request = _reanalysis(false);
    const std::optional<EngineResult<QList<CloudReanalysisRow>>> rows = co_await std::move(request);
    if (!self || !rows)
        co_return;
    if (!rows->ok()) {
        _sayFailure(rows->error());
        co_return;
    }
    const std::optional<CloudReanalysisRow> row = _rowFor(**rows);
    if (!row)
        co_return;
    // Both values must be present for an estimate. An absent list differs from an empty one, which
    // is valid and means that there is nothing to name.
    if (!row->uploadBytes || !row->unmeasured) {
        _say(kCantTellSong, true);
        co_return;
    }
    CloudEstimate estimate;
    estimate.eligible = row->eligible;
    estimate.alreadyPending = row->alreadyPending;
    estimate.uploadBytes = *row->uploadBytes;
    estimate.unmeasured = *row->unmeasured;
    // Stored before anything is said, because the say methods render from it. An ineligible answer
    // is kept too: with alreadyPending set, the button turns to Check now while the reason is
    // displayed.
    _estimate = estimate;
    if (!estimate.eligible)
        _sayRowFailure(*row, kCantPrepareOnline);
    else
        render();
}

QCoro::Task<> ClipCompletionCloudAction::_confirm()
{
    // Sending requires an eligible estimate from an earlier ask, so nothing is uploaded on a first
    // press.
    if (_busy || !_estimate || !_estimate->eligible || !_services.feed)
        co_return;
    QPointer<ClipCompletionCloudAction> self(this);
    QCoro::Task<std::optional<EngineResult<QList<CloudReanalysisRow>>>> request = _reanalysis(true);
    const std::optional<EngineResult<QList<CloudReanalysisRow>>> rows = co_await std::move(request);
    if (!self || !rows)
        co_return;
    // An answer, even a refusal, uses up the estimate, and another send needs a new ask. A request
    // that failed outright returned above, so its estimate stays and Send can be pressed again.
    _estimate.reset();
    if (!rows->ok()) {
        _sayFailure(rows->error());
        co_return;
    }
    const std::optional<CloudReanalysisRow> row = _rowFor(**rows);
    if (!row)
        co_return;
    // A missing status matches none of the names below and ends in the last branch, which says the
    // outcome is unknown.
    const QString status = row->status.value_or(QString());
    if (status == QLatin1String("submitted")) {
        // Set before _say, whose render then turns the button into Check now.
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
    // The same busy steps as in _reanalysis, but for the check request. Here a refusal and any
    // other failure are reported alike, so no distinction is needed after the wait.
    _busy = true;
    _message.reset();
    _failure = false;
    _details.clear();
    render();
    LibraryRequests& requests = _services.feed->requests();
    QCoro::Task<EngineResult<QList<CloudReanalysisRow>>> request = requests.sendCloudFullReanalysisCheck(QStringList{_clipId});
    const EngineResult<QList<CloudReanalysisRow>> rows = co_await std::move(request);
    if (!self)
        co_return;
    _busy = false;
    if (!rows.ok()) {
        _sayFailure(rows.error());
        co_return;
    }
    const std::optional<CloudReanalysisRow> row = _rowFor(*rows);
    if (!row)
        co_return;
    const QString status = row->status.value_or(QString());
    // A check only reports: it changes neither the pending record, the estimate nor _sent, so the
    // button's role stays as it was. The flag passed to _say picks the colour: not ready yet is
    // ordinary text, an unavailable service is an error.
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
