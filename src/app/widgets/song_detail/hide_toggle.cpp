/*
 * Supplies the eye control of a song row and carries out its press. control only picks an icon and
 * a text from the row's flag, while press sends the opposite value, waits for the answer and then
 * either reports a failure through the host or refreshes the list. press does not touch the row
 * itself, so a failed request leaves nothing to roll back.
 */
#include "widgets/song_detail/hide_toggle.h"

#include "constants/palette.h"
#include "models/clip/query_clip_row.h"
#include "services/library/library_requests.h"
#include "utils/app_log.h"
#include "utils/failure_copy.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/library_snack_bars.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QCoroTask>

namespace {

constexpr int kIconSize = 24;

QIcon eyeIcon(bool crossed)
{
    // The pixmap is 48 by 48 and the painter is scaled by 2, so the shapes below use 24-unit
    // coordinates and keep detail on dense screens.
    QPixmap pixmap(kIconSize * 2, kIconSize * 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    const QColor color = QColor::fromRgba(crossed ? Palette::kWarning : Palette::kSecondaryText);
    painter.setPen(QPen(color, 1.8));
    QPainterPath eye;
    eye.moveTo(3, 12);
    eye.quadTo(12, 3, 21, 12);
    eye.quadTo(12, 21, 3, 12);
    painter.drawPath(eye);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(12, 12), 2.6, 2.6);
    if (crossed)
        painter.drawLine(QPointF(4, 20), QPointF(20, 4));
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

RowControl HideToggle::control(const QueryClipRow& row)
{
    const bool hidden = row.hidden == true;
    // Drawn once and kept for the process: a pixmap must not outlive the application at exit.
    static const QIcon* const open = new QIcon(eyeIcon(false));
    static const QIcon* const crossed = new QIcon(eyeIcon(true));
    return RowControl{kKeyPrefix, hidden ? *crossed : *open, hidden ? QStringLiteral("Unhide") : QStringLiteral("Hide from mixes")};
}

QCoro::Task<> HideToggle::press(SongDetailServices services, QString clipId, bool hidden, QPointer<OverlayHost> host)
{
    // Read before the request, so a failure sentence reflects the connection at the time of the
    // press.
    const bool connected = services.connected();
    const bool target = !hidden;
    // The callable stays in a local for the whole coroutine: if it is itself a coroutine lambda,
    // its captures live in it and must outlast the await.
    const SongDetailServices::Send send
        = services.send([clipId, target](LibraryRequests& requests) { return requests.sendSetClipHidden(clipId, target); });
    QCoro::Task<EngineResult<void>> sending = send();
    const EngineResult<void> sent = co_await std::move(sending);
    // A refusal gets this screen's fixed sentence, while other failures get one worked out from
    // the error and the connection state. The host may be gone by now; its QPointer then yields
    // null, which both helpers accept.
    if (!sent.ok() && sent.error().isRefusal()) {
        LibrarySnackBars::reportRefusal(host, kFailedKey, QStringLiteral("Couldn't hide or unhide this song."), sent.error(),
                                        QStringLiteral("set_clip_hidden"));
        co_return;
    }
    if (!sent.ok()) {
        AppLog::w(QStringLiteral("library"), QStringLiteral("set_clip_hidden failed"), clipId + QStringLiteral(": ") + sent.error().detail());
        LibrarySnackBars::showPlain(host, kFailedKey,
                                    FailureCopy::sentenceFor(sent.error(), QStringLiteral("hide or unhide that song"), connected));
        co_return;
    }
    // Reached only on success, as both failure branches return earlier.
    const SongDetailServices::Refresh refreshInPlace = services.refreshInPlace();
    QCoro::Task<> refreshing = refreshInPlace();
    co_await std::move(refreshing);
}
