#include "widgets/song_detail/song_preview_button.h"

#include "constants/palette.h"
#include "services/library/library_feed.h"
#include "services/support/reply_failure_of.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/library_snack_bars.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <QCoroTask>
#include <simdjson.h>

namespace {

const QString kPreviewTag = QStringLiteral("preview");
const QString kPreviewFailedKey = QStringLiteral("song_preview_failed_snackbar");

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
    try {
        QCoro::Task<EngineFrame> request = feed->requests().requestStopClipPreview();
        co_await std::move(request);
    } catch (...) {
    }
}

}  // namespace

SongPreviewButton::SongPreviewButton(SongDetailServices services, QString clipId, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _clipId(std::move(clipId))
    , _stopTimer(_services.clockOrSystem())
    , _button(new QPushButton(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _button->setObjectName(QStringLiteral("song_preview_button"));
    ThemeRoles::makeTextButton(_button, Palette::kAccent);
    column->addWidget(_button, 0, Qt::AlignLeft);
    connect(_button, &QPushButton::clicked, this, [this] { startDetached(_press(), kPreviewTag, QStringLiteral("Previewing a song")); });
    if (_services.mixStatus)
        connect(_services.mixStatus, &MixStatusStore::changed, this, &SongPreviewButton::onMixStatusChanged);
    if (_services.mix)
        connect(_services.mix, &MixStore::changed, this, &SongPreviewButton::render);
    render();
}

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
    if (playing)
        _button->setToolTip(QStringLiteral("The mix is playing. Pause it to preview a song"));
    else
        _button->setToolTip(_previewing ? QStringLiteral("Stop the preview")
                                        : QStringLiteral("Play a short preview on the host. The mix stays where it is."));
    _button->setEnabled(!playing && !_busy);
}

void SongPreviewButton::sendStop()
{
    startDetached(stopPreview(_services.feed), kPreviewTag, QStringLiteral("Stopping a preview"));
}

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
    QPointer<SongPreviewButton> self(this);
    QPointer<LibraryFeed> feed = _services.feed;
    const QString clipId = _clipId;
    _busy = true;
    render();
    if (_previewing) {
        try {
            QCoro::Task<EngineFrame> request = feed->requests().requestStopClipPreview();
            co_await std::move(request);
        } catch (...) {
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
    const bool connected = _services.connected();
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> request = feed->requests().requestPreviewClip(clipId);
        reply.emplace(co_await std::move(request));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        AppLog::w(kPreviewTag, QStringLiteral("preview_clip failed"), clipId + QStringLiteral(": ") + exceptionText(error));
        if (self) {
            _busy = false;
            render();
        }
        LibrarySnackBars::_surfaceFailure(host, kPreviewFailedKey, FailureCopy::userMessageFor(error, QStringLiteral("preview that song"), connected));
        co_return;
    }
    if (reply->text("status") != QStringLiteral("success")) {
        const QString details = replyFailureOf(*reply).details();
        AppLog::w(kPreviewTag, QStringLiteral("preview_clip refused"), clipId + QStringLiteral(": ") + details);
        if (self) {
            _busy = false;
            render();
        }
        if (host)
            showFailureSnackBar(*host, details, refusalSentence(reply->text("code")), FailureSnackBarOptions{std::chrono::milliseconds(6000), kPreviewFailedKey});
        co_return;
    }
    std::optional<double> seconds;
    if (const auto value = reply->member("seconds"); value && value->is_number())
        seconds = value->is_double() ? value->get_double().value_unsafe()
                  : value->is_int64() ? double(value->get_int64().value_unsafe())
                                      : double(value->get_uint64().value_unsafe());
    if (!self) {
        startDetached(stopPreview(feed), kPreviewTag, QStringLiteral("Stopping a preview"));
        co_return;
    }
    _busy = false;
    if (mixPlaying()) {
        _endAudition();
        co_return;
    }
    _previewing = true;
    _playheadAtStart = _services.mixStatus ? std::optional(_services.mixStatus->playheadDownbeat()) : std::nullopt;
    _stopTimer.stop();
    if (seconds && *seconds > 0) {
        _stopTimer.start(qint64(std::llround(*seconds * 1000)), [this] {
            _previewing = false;
            _playheadAtStart.reset();
            render();
        });
    }
    render();
}
