/*
 * Runs a song preview on the host and keeps the button in step with it. A press starts or stops
 * the preview through the feed, while the mix status store, a timer and the destructor can each
 * end it from outside. The busy flag covers the time a request is under way, and the previewing
 * flag is set only after the engine has accepted a start. Since the button may be destroyed during
 * any wait, the press coroutine works from copies and weak pointers and tests itself before it
 * touches a member.
 */
#include "widgets/song_detail/song_preview_button.h"

#include "constants/palette.h"
#include "services/library/library_feed.h"
#include "utils/engine_failure.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "widgets/failure/engine_failure_report.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/library_snack_bars.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <QCoroTask>

namespace {

const QString kPlayingReason = QStringLiteral("The mix is playing. Pause it to preview a song");

const QString kPreviewTag = QStringLiteral("preview");
const QString kPreviewFailedKey = QStringLiteral("song_preview_failed_snackbar");

// A refusal without a code matches none of the comparisons and gets the general sentence at the
// end.
QString refusalSentence(const std::optional<QString>& code)
{
    if (code == QStringLiteral("transport_playing"))
        return QStringLiteral("Pause the mix first, then preview the song.");
    if (code == QStringLiteral("clip_not_found"))
        return QStringLiteral("Couldn't find this song's audio on the host.");
    if (code == QStringLiteral("preview_decode_failed") || code == QStringLiteral("preview_empty"))
        return QStringLiteral("Couldn't read this song's audio, so it can't be previewed.");
    return QStringLiteral("Couldn't preview that song.");
}

// Stops the preview, ignoring a failure.
QCoro::Task<> stopPreview(QPointer<LibraryFeed> feed)
{
    if (!feed)
        co_return;
    QCoro::Task<EngineResult<void>> request = feed->requests().requestStopClipPreview();
    (void)co_await std::move(request);
}

}  // namespace

// The timer takes its clock from _services, so _services must stay declared before _stopTimer:
// members are initialised in declaration order.
SongPreviewButton::SongPreviewButton(SongDetailServices services, QString clipId, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _clipId(std::move(clipId))
    , _stopTimer(_services.clockOrSystem())
    , _button(new QPushButton(this))
    , _whyDisabled(new QLabel(kPlayingReason, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _button->setObjectName(QStringLiteral("song_preview_button"));
    ThemeRoles::makeTextButton(_button, Palette::kAccent);
    column->addWidget(_button, 0, Qt::AlignLeft);
    _whyDisabled->setObjectName(QStringLiteral("song_preview_disabled_reason"));
    _whyDisabled->setWordWrap(true);
    ThemeRoles::makeCaption(_whyDisabled);
    column->addWidget(_whyDisabled);
    connect(_button, &QPushButton::clicked, this, [this] { startDetached(_press(), kPreviewTag, QStringLiteral("Previewing a song")); });
    if (_services.mixStatus)
        connect(_services.mixStatus, &MixStatusStore::changed, this, &SongPreviewButton::onMixStatusChanged);
    if (_services.mix)
        connect(_services.mix, &MixStore::connectionChanged, this, &SongPreviewButton::render);
    render();
}

// The stop runs detached and holds only the feed, so it can finish after the button is gone. A
// start still waiting for its answer isn't marked as previewing yet; _press stops that one itself.
SongPreviewButton::~SongPreviewButton()
{
    _stopTimer.stop();
    if (_previewing)
        sendStop();
}

bool SongPreviewButton::mixPlaying() const
{
    return _services.mixStatus && _services.mixStatus->isPlaying() == true;
}

void SongPreviewButton::render()
{
    setVisible(_services.host());
    const bool playing = mixPlaying();
    _button->setText(_previewing ? QStringLiteral("Stop preview") : QStringLiteral("Preview on the host"));
    _button->setIcon(themeIcon(_previewing ? ThemeIcon::pause : ThemeIcon::musicNote, ThemeRoles::accentOnDark()));
    _whyDisabled->setVisible(playing);
    if (playing)
        _button->setToolTip(kPlayingReason);
    else
        _button->setToolTip(_previewing ? QStringLiteral("Stop the preview")
                                        : QStringLiteral("Play a short preview on the host. The mix stays where it is."));
    _button->setEnabled(!playing && !_busy);
}

void SongPreviewButton::sendStop()
{
    startDetached(stopPreview(_services.feed), kPreviewTag, QStringLiteral("Stopping a preview"));
}

// Ends the preview without waiting for the engine. The state is cleared first, so further status
// changes don't send a second stop.
void SongPreviewButton::_endAudition()
{
    _stopTimer.stop();
    _previewing = false;
    _playheadAtStart.reset();
    sendStop();
    render();
}

void SongPreviewButton::onMixStatusChanged()
{
    if (_previewing && _services.mixStatus) {
        // Any difference from the playhead noted at the start counts as a move: noted at 32, a
        // change to 33 ends the preview. With no noted playhead, only a playing mix ends it.
        const bool moved = _playheadAtStart && *_playheadAtStart != _services.mixStatus->playheadDownbeat();
        if (mixPlaying() || moved) {
            _endAudition();
            return;
        }
    }
    render();
}

QCoro::Task<> SongPreviewButton::_press()
{
    if (_busy || !_services.feed)
        co_return;
    // These copies serve the code after the waits, where this object may no longer exist.
    QPointer<SongPreviewButton> self(this);
    QPointer<LibraryFeed> feed = _services.feed;
    const QString clipId = _clipId;
    // Set before the first wait, so a second press returns at the top instead of sending another
    // request.
    _busy = true;
    render();
    if (_previewing) {
        QCoro::Task<EngineResult<void>> request = feed->requests().requestStopClipPreview();
        const EngineResult<void> stopped = co_await std::move(request);
        // A refused stop ends the preview as a done one does; a failed one leaves it on.
        if (!stopped.ok() && !stopped.error().isRefusal()) {
            if (self) {
                _busy = false;
                render();
            }
            co_return;
        }
        if (!self)
            co_return;
        _stopTimer.stop();
        _playheadAtStart.reset();
        _previewing = false;
        _busy = false;
        render();
        co_return;
    }

    QPointer<OverlayHost> host = OverlayHost::of(this);
    // Read before the wait, because the failure sentences may be built after the button has gone.
    const bool connected = _services.connected();
    QCoro::Task<EngineResult<ClipPreviewStarted>> request = feed->requests().requestPreviewClip(clipId);
    const EngineResult<ClipPreviewStarted> started = co_await std::move(request);
    // Failures other than refusals are handled here, and refusals below get a sentence chosen by
    // their code. Both free the button if it still exists, and both report through the overlay
    // host, so the user is told even when the view has closed.
    if (!started.ok() && !started.error().isRefusal()) {
        AppLog::w(kPreviewTag, QStringLiteral("preview_clip failed"), clipId + QStringLiteral(": ") + started.error().detail());
        if (self) {
            _busy = false;
            render();
        }
        LibrarySnackBars::showPlain(host, kPreviewFailedKey,
                                    FailureCopy::sentenceFor(started.error(), QStringLiteral("preview that song"), connected));
        co_return;
    }
    if (!started.ok()) {
        const EngineFailure& refusal = started.error();
        AppLog::w(kPreviewTag, QStringLiteral("preview_clip refused"), clipId + QStringLiteral(": ") + refusal.details());
        if (self) {
            _busy = false;
            render();
        }
        if (host)
            reportEngineFailure(*host, refusal.withSentence(refusalSentence(refusal.refusalCode())), QStringLiteral("preview that song"),
                                connected, FailureSnackBarOptions{std::chrono::milliseconds(6000), kPreviewFailedKey});
        co_return;
    }
    const std::optional<double> seconds = started->seconds;
    // The button went while the start was under way. Its destructor saw no preview and sent no
    // stop, so the stop has to be sent from here or the preview would play on.
    if (!self) {
        startDetached(stopPreview(feed), kPreviewTag, QStringLiteral("Stopping a preview"));
        co_return;
    }
    _busy = false;
    // The mix may have started during the wait. onMixStatusChanged ignored that for the preview,
    // because _previewing was still false, so it is tested again here.
    if (mixPlaying()) {
        _endAudition();
        co_return;
    }
    _previewing = true;
    _playheadAtStart = _services.mixStatus ? std::optional(_services.mixStatus->playheadDownbeat()) : std::nullopt;
    _stopTimer.stop();
    // A length of 2.5 seconds becomes 2500 ms. When the time is up only the button's state is
    // reset, and no stop is sent. With a missing, zero or negative length no timer runs, and the
    // button shows a preview until a press or the mix ends it. The callback's bare this relies on
    // the destructor stopping the timer.
    if (seconds && *seconds > 0) {
        _stopTimer.start(qint64(std::llround(*seconds * 1000)), [this] {
            _previewing = false;
            _playheadAtStart.reset();
            render();
        });
    }
    render();
}
