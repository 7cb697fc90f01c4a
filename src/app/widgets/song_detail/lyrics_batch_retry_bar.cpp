/*
 * Reruns the lyrics of the list's failed songs as one batch. render works out the bar's whole look
 * from the filter store, the query store and the controller, and runs again when one of them
 * signals a change. A press either cancels the running controller or starts run, which creates a
 * controller for the failed ids, awaits it, disposes of it, and then reports and refreshes.
 * _controller links these paths: it is set for as long as a batch exists, and the destructor
 * cleans it up if the bar goes first.
 */
#include "widgets/song_detail/lyrics_batch_retry_bar.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/clip/clip_id.h"
#include "models/clip/query_clip_row.h"
#include "services/library/library_feed.h"
#include "state/library/batch_lyrics_retry_controller.h"
#include "state/library/library_filter_store.h"
#include "state/library/query_library_store.h"
#include "state/library/transcribe_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "widgets/library/plain_label.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/library_snack_bars.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

const QString kIssuesToken = QStringLiteral("lyrics:issues");

// The feed comes in as a QPointer by value, so a batch can outlive it: the remaining clips then
// get a notConnected failure instead of a call on a dead object. As parameters, the feed and the
// id live in the coroutine frame across the await.
QCoro::Task<EngineResult<TranscribeReply>> transcribeThrough(QPointer<LibraryFeed> feed, QString clipId)
{
    if (!feed)
        co_return EngineFailure(EngineFailure::Code::notConnected, QStringLiteral("the library link is gone"));
    QCoro::Task<EngineResult<TranscribeReply>> request = feed->requestTranscribeClip(clipId);
    co_return co_await std::move(request);
}

}  // namespace

LyricsBatchRetryBar::LyricsBatchRetryBar(SongDetailServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _text(plainLabel(QString(), QStringLiteral("library_curation_lyrics_batch_progress"), this))
    , _cap(plainLabel(QString(), QStringLiteral("library_curation_lyrics_batch_cap_note"), this))
    , _button(new QPushButton(this))
{
    setObjectName(QStringLiteral("library_curation_lyrics_batch_bar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* line = new QHBoxLayout();
    line->addWidget(_text, 1);
    line->addWidget(_button);
    column->addLayout(line);
    ThemeRoles::makeCaption(_cap);
    column->addWidget(_cap);
    ThemeRoles::makeTextButton(_button, Palette::kAccent);
    connect(_button, &QPushButton::clicked, this, [this] {
        // One button serves both roles, and the controller's state at the moment of the click
        // decides between stopping and starting.
        if (_controller && _controller->isRunning()) {
            _controller->cancel();
            render();
            return;
        }
        startDetached(run(), QStringLiteral("library"), QStringLiteral("Retrying lyrics in a batch"));
    });
    if (_services.query)
        connect(_services.query, &QueryLibraryStore::changed, this, &LyricsBatchRetryBar::render);
    if (_services.filters)
        connect(_services.filters, &LibraryFilterStore::changed, this, &LyricsBatchRetryBar::render);
    render();
}

LyricsBatchRetryBar::~LyricsBatchRetryBar()
{
    if (_controller) {
        // Disconnecting comes first, so a signal raised by cancel or dispose can't call render on
        // a bar that is being destroyed. deleteLater is used because run may still be suspended in
        // the controller's start.
        disconnect(_controller, nullptr, this, nullptr);
        _controller->cancel();
        _controller->dispose();
        _controller->deleteLater();
    }
}

QStringList LyricsBatchRetryBar::takenClipIds() const
{
    QStringList ids;
    if (!_services.query)
        return ids;
    for (const QueryRowPtr& row : _services.query->rows()) {
        if (row->lyricsStatus == QStringLiteral("failed"))
            ids.append(row->clipId);
        // Equality is enough, since a row adds at most one id and the test follows every row. With
        // more failed rows than the limit, the first ones in list order are taken.
        if (ids.size() == BatchLyricsRetryController::kBatchLimit)
            break;
    }
    return ids;
}

QString LyricsBatchRetryBar::labelOf(const QString& clipId) const
{
    if (_services.query) {
        for (const QueryRowPtr& row : _services.query->rows()) {
            if (row->clipId == clipId)
                return clipLabelOrPlaceholder(row->displayTitle(), clipId);
        }
    }
    // The row may have left the list while its song was being processed, so the id stands in for
    // the title.
    return clipId;
}

void LyricsBatchRetryBar::render()
{
    const bool issuesOn = _services.filters && _services.filters->active().contains(kIssuesToken);
    // This test comes before the one for a running batch: turning the filter off hides the bar but
    // does not stop the run, and turning it on again brings the progress back.
    if (!issuesOn || !_services.transcribe || !_services.query) {
        setVisible(false);
        return;
    }
    if (_controller && _controller->isRunning()) {
        const bool under = _controller->currentClipId().has_value();
        // The song in work counts as well: with 2 done and a third under way this is 3, and with
        // none under way it stays 2.
        const int position = _controller->doneCount() + (under ? 1 : 0);
        const QString current = under ? QStringLiteral(": ") + labelOf(*_controller->currentClipId()) : QString();
        _text->setText(ProductCopy::libraryCurationLyricsBatchProgress(QString::number(position),
                                                                        QString::number(_controller->batch().size()), current));
        _text->show();
        _cap->hide();
        const bool stopping = _controller->isCancelled();
        _button->setText(stopping ? QStringLiteral("Stopping…") : QStringLiteral("Stop"));
        _button->setEnabled(!stopping);
        // The object name changes along with the button's role, so a lookup by name finds it only
        // in the matching state.
        _button->setObjectName(QStringLiteral("library_curation_lyrics_batch_cancel"));
        setVisible(true);
        return;
    }
    const QStringList taken = takenClipIds();
    if (taken.isEmpty()) {
        setVisible(false);
        return;
    }
    _text->hide();
    _button->setText(ProductCopy::libraryCurationLyricsBatchRetry(QString::number(taken.size())));
    _button->setEnabled(true);
    _button->setObjectName(QStringLiteral("library_curation_lyrics_batch_retry"));
    // The note appears only when the press would leave matches out: 50 taken with a total of 80
    // shows it, 50 with a total of 50 hides it.
    const bool capped = taken.size() < _services.query->totalMatched();
    if (capped)
        _cap->setText(ProductCopy::libraryCurationLyricsBatchCap(QString::number(taken.size()),
                                                                 QString::number(_services.query->totalMatched())));
    _cap->setVisible(capped);
    setVisible(true);
}

QCoro::Task<> LyricsBatchRetryBar::run()
{
    const QStringList taken = takenClipIds();
    // Tests for a controller rather than for a running one, so a batch that has finished but is
    // not yet disposed of still blocks a second.
    if (_controller || taken.isEmpty() || !_services.transcribe || !_services.feed)
        co_return;
    // The bar, its host and the controller can each go away during the await, so they are held as
    // QPointers, and the host is looked up while the bar certainly exists.
    QPointer<LyricsBatchRetryBar> self(this);
    QPointer<OverlayHost> host = OverlayHost::of(this);
    QPointer<LibraryFeed> feed = _services.feed;
    BatchLyricsRetryController::Request request = [feed](QString clipId) { return transcribeThrough(feed, std::move(clipId)); };
    auto* controller = new BatchLyricsRetryController(std::move(request), *_services.transcribe, _services.clockOrSystem());
    QPointer<BatchLyricsRetryController> guard(controller);
    _controller = controller;
    // Connected before start, so the first change of the batch is already drawn.
    connect(controller, &BatchLyricsRetryController::changed, this, &LyricsBatchRetryBar::render);
    render();
    QCoro::Task<> running = controller->start(taken);
    co_await std::move(running);
    // If the bar was destroyed, its destructor has already disposed of the controller, and neither
    // may be touched any more.
    if (!self || !guard)
        co_return;
    // The summary and the failures are read while the controller is still intact, before dispose.
    const std::optional<QString> summary = controller->summary();
    if (!controller->failedClipIds().isEmpty())
        AppLog::w(QStringLiteral("library"),
                  QStringLiteral("lyrics batch retry: ") + QString::number(controller->failedClipIds().size()) + QStringLiteral(" failed"),
                  QStringLiteral("last reason: ") + controller->lastFailureReason().value_or(QString()));
    disconnect(controller, nullptr, this, nullptr);
    // Cleared before render, which then sees no batch and goes back to the retry button or hides
    // the bar.
    _controller = nullptr;
    controller->dispose();
    controller->deleteLater();
    render();
    if (summary)
        LibrarySnackBars::showPlain(host, QStringLiteral("library_curation_lyrics_batch_summary"), *summary);
    // The refresh comes last, and no member is used after its await, so the bar may go away
    // meanwhile.
    const SongDetailServices::Refresh refreshInPlace = _services.refreshInPlace();
    QCoro::Task<> refreshing = refreshInPlace();
    co_await std::move(refreshing);
}
