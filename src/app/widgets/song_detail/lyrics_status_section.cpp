/*
 * Shows one line about a song's lyrics, with a busy sign or a retry button where it fits. render
 * chooses the text from three sources in falling priority: this section's own request, the
 * transcribe store's entry for the clip, and the row's lyrics fields. retry sends a request and
 * reports the answer, while onStoreChanged picks up completions that arrive through the store. The
 * two share _refreshed, so that one completion does not refresh the list twice, and _busy keeps a
 * second press from sending another request.
 */
#include "widgets/song_detail/lyrics_status_section.h"

#include "generated/product_copy.h"
#include "models/clip/query_clip_row.h"
#include "services/library/library_feed.h"
#include "state/library/transcribe_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "constants/palette.h"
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

constexpr qint64 kOutcomeMs = 3000;
const QString kFailedKey = QStringLiteral("library_curation_lyrics_retry_failed");

}  // namespace

LyricsStatusSection::LyricsStatusSection(SongDetailServices services, QueryRowPtr row, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _store(_services.transcribe)
    , _row(std::move(row))
    , _line(plainLabel(QString(), QStringLiteral("library_curation_clip_detail_lyrics_text"), this))
    , _spinner(plainLabel(QStringLiteral("◌"), QStringLiteral("library_curation_clip_detail_lyrics_busy"), this))
    , _retry(new QPushButton(QStringLiteral("Retry lyrics"), this))
{
    setObjectName(QStringLiteral("library_curation_clip_detail_lyrics"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    QLabel* heading = plainLabel(QStringLiteral("Lyrics"), QString(), this);
    ThemeRoles::makeTitle(heading);
    column->addWidget(heading);
    auto* line = new QHBoxLayout();
    line->setSpacing(6);
    _spinner->setWordWrap(false);
    ThemeRoles::setTextColor(_spinner, Palette::kSecondaryText);
    line->addWidget(_spinner);
    line->addWidget(_line, 1);
    column->addLayout(line);
    _retry->setObjectName(QStringLiteral("library_curation_lyrics_retry"));
    ThemeRoles::makeTextButton(_retry, Palette::kAccent);
    column->addWidget(_retry, 0, Qt::AlignLeft);
    connect(_retry, &QPushButton::clicked, this,
            [this] { startDetached(retry(), QStringLiteral("library"), QStringLiteral("Retrying the lyrics")); });
    if (_store)
        connect(_store, &TranscribeStore::changed, this, &LyricsStatusSection::onStoreChanged);
    render();
}

void LyricsStatusSection::setRow(QueryRowPtr row)
{
    // A null row leaves the current song on show instead of blanking the section.
    if (!row)
        return;
    // Both flags belong to the song, not to the widget. A newer row for the same clip keeps them,
    // so the busy sign survives a list refresh during a request.
    if (!_row || row->clipId != _row->clipId) {
        _busy = false;
        _refreshed = false;
    }
    _row = std::move(row);
    render();
}

void LyricsStatusSection::onStoreChanged()
{
    if (!_row || !_store)
        return;
    const std::optional<TranscribeRequest> entry = _store->requestFor(_row->clipId);
    // The store's signal can come again while the entry still says completed; without _refreshed
    // each of those signals would start another refresh.
    if (entry && entry->status() == TranscribeStatus::completed && !_refreshed) {
        // Set before the refresh starts, so a change signalled during it does not start a second
        // one.
        _refreshed = true;
        startDetached(_services.refresh()(), QStringLiteral("library"), QStringLiteral("Refreshing after lyrics"));
    }
    render();
}

void LyricsStatusSection::render()
{
    if (!_row)
        return;
    const std::optional<TranscribeRequest> entry = _store ? _store->requestFor(_row->clipId) : std::nullopt;
    const std::optional<TranscribeStatus> status = entry ? std::optional(entry->status()) : std::nullopt;
    const QString failed = QStringLiteral("Couldn't get lyrics for this song.");
    QString text;
    bool spinner = false;
    bool retry = false;
    // The order of these branches is the priority. A row that still says "failed" while the
    // store's entry is pending shows "Getting lyrics…" and offers no retry.
    if (_busy || status == TranscribeStatus::pending || status == TranscribeStatus::computing) {
        text = QStringLiteral("Getting lyrics…");
        spinner = true;
    } else if (status == TranscribeStatus::error) {
        text = failed;
        retry = true;
    } else if (status == TranscribeStatus::completed) {
        text = QStringLiteral("Lyrics are ready.");
    } else if (_row->isNonLyrical == true) {
        // Tested before lyricsStatus, so a song marked instrumental offers no retry even if its
        // status is "failed".
        text = QStringLiteral("This song is instrumental, with no lyrics.");
    } else if (!_row->lyricsStatus) {
        // The branches below dereference lyricsStatus, so the unset case has to be handled first.
        text = QStringLiteral("Can't tell if this song has lyrics.");
    } else if (*_row->lyricsStatus == QLatin1String("complete")) {
        text = QStringLiteral("Has lyrics.");
    } else if (*_row->lyricsStatus == QLatin1String("pending")) {
        text = QStringLiteral("Lyrics aren't ready yet.");
    } else if (*_row->lyricsStatus == QLatin1String("failed")) {
        text = failed;
        retry = true;
    } else {
        // A status that no branch knows is put into the sentence as it is, without a retry.
        text = ProductCopy::libraryCurationLyricsUnknown(*_row->lyricsStatus);
    }
    _line->setText(text);
    _spinner->setVisible(spinner);
    _retry->setVisible(retry);
}

QCoro::Task<> LyricsStatusSection::retry()
{
    if (_busy || !_row || !_services.feed)
        co_return;
    // Whatever is needed after the await is copied to locals first, because the section can be
    // destroyed while the request runs. self tells whether members may still be touched.
    QPointer<LyricsStatusSection> self(this);
    QPointer<OverlayHost> host = OverlayHost::of(this);
    const bool connected = _services.connected();
    const QString clipId = _row->clipId;
    const SongDetailServices::Refresh refresh = _services.refresh();
    LibraryFeed* feed = _services.feed;
    // Busy is shown at once, even if the store has no entry yet. Resetting _refreshed lets the
    // coming completion refresh the list although an earlier one already did.
    _busy = true;
    _refreshed = false;
    render();
    QCoro::Task<EngineResult<TranscribeReply>> request = feed->requestTranscribeClip(clipId);
    const EngineResult<TranscribeReply> reply = co_await std::move(request);
    // Only failures that are not refusals end here; a refusal falls through and is reported by the
    // last branch, after the busy state is lifted.
    if (!reply.ok() && !reply.error().isRefusal()) {
        AppLog::w(QStringLiteral("library"), QStringLiteral("transcribe_clip failed"), clipId + QStringLiteral(": ") + reply.error().detail());
        if (self) {
            _busy = false;
            render();
        }
        LibrarySnackBars::showPlain(host, kFailedKey,
                                    FailureCopy::sentenceFor(reply.error(), QStringLiteral("retry the lyrics for that song"), connected));
        co_return;
    }
    if (self) {
        _busy = false;
        render();
    }
    // A completed reply means the lyrics are there now. For any other kind the work is still going
    // on, so the list is not refreshed here; onStoreChanged does that once the store's entry says
    // completed.
    if (reply.ok() && reply->kind == TranscribeReply::Kind::completed) {
        // The store's completion notice may have refreshed the list already.
        const bool alreadyRefreshed = self && _refreshed;
        // Marked before the await below, so a store notice that arrives during the refresh does
        // not start its own.
        if (self)
            _refreshed = true;
        // The local copy of refresh works without the section: if that is gone, alreadyRefreshed
        // is false and the list is still refreshed.
        if (refresh && !alreadyRefreshed) {
            QCoro::Task<> refreshing = refresh();
            co_await std::move(refreshing);
        }
        LibrarySnackBars::showPlain(host, QStringLiteral("library_curation_lyrics_retry_done"),
                                    QStringLiteral("Lyrics rebuilt for this song."), kOutcomeMs);
    } else if (reply.ok()) {
        LibrarySnackBars::showPlain(host, QStringLiteral("library_curation_lyrics_retry_started"),
                                    QStringLiteral("Rebuilding the lyrics. This can take a while."), kOutcomeMs);
    } else {
        // render has already run with _busy off, so the line shows the store's or the row's status
        // again while the refusal is reported.
        LibrarySnackBars::reportRefusal(host, kFailedKey, QStringLiteral("Couldn't retry the lyrics."), reply.error(),
                                        QStringLiteral("retry lyrics"));
    }
}
