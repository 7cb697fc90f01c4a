/*
 * Shows one button whose visibility and enabled state are worked out afresh by `refresh` from the
 * connection, the song's readiness and the busy flag. A press sets the flag and starts a detached
 * coroutine, which asks for confirmation, restates both lanes' playlists and sends the rebuild.
 * The flag is cleared when that coroutine ends, whether it was declined, finished or threw. The
 * widget may be destroyed meanwhile, so the coroutine works on copies and checks a guarded pointer
 * before touching members.
 */
#include "widgets/mix_launcher/start_mix_from_song_button.h"

#include "constants/palette.h"
#include "models/engine/connection_class.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "utils/detached_task.h"
#include "widgets/mix_launcher/launch_questions.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/mix_launcher/pool_restatement.h"
#include "widgets/mix_launcher/send_rebuild_mix_with_seed.h"
#include "widgets/theme/theme_roles.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QCoroTask>

StartMixFromSongButton::StartMixFromSongButton(MixLaunchServices services, QString clipId, QString label,
                                               std::optional<bool> isMixReady, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _clipId(std::move(clipId))
    , _label(std::move(label))
    , _isMixReady(isMixReady)
    , _button(new QPushButton(QStringLiteral("Start here"), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_button);
    _button->setObjectName(kKey);
    _button->setAccessibleName(QStringLiteral("Start here"));
    _button->setCursor(Qt::PointingHandCursor);
    _button->setIcon(themeIcon(ThemeIcon::playCircle, ThemeRoles::accentOnDark()));
    _button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; padding: 6px 12px; }")
                               .arg(QColor::fromRgba(Palette::kOutline).name()));
    connect(_button, &QPushButton::clicked, this, &StartMixFromSongButton::press);
    // Without a mix store there is no connection to follow, and `refresh` then treats the user as
    // the host.
    if (_services.mix)
        connect(_services.mix, &MixStore::connectionChanged, this, &StartMixFromSongButton::refresh);
    refresh();
}

void StartMixFromSongButton::setSong(QString clipId, QString label, std::optional<bool> isMixReady)
{
    _clipId = std::move(clipId);
    _label = std::move(label);
    _isMixReady = isMixReady;
    refresh();
}

void StartMixFromSongButton::refresh()
{
    // Each connection class other than host hides the widget.
    const bool guest = _services.mix && _services.mix->connectionClass() != ConnectionClass::host;
    setVisible(!guest);
    // Only a known false disables the button; an unset value means the readiness is unknown and
    // leaves it usable. This branch returns early, so a song that is not ready stays disabled
    // whatever the busy flag says.
    if (_isMixReady == false) {
        _button->setEnabled(false);
        _button->setToolTip(QStringLiteral("Still getting ready. This song can't open a mix yet."));
        return;
    }
    _button->setToolTip(QStringLiteral("Rebuild the mix from scratch, starting with this song"));
    _button->setEnabled(!_busy);
}

void StartMixFromSongButton::press()
{
    // Repeats the conditions of `refresh`, so that a second press cannot start another rebuild
    // while one is waiting.
    if (_busy || _isMixReady == false)
        return;
    _busy = true;
    refresh();
    startDetached(rebuild(), QStringLiteral("mix"), QStringLiteral("rebuild from a song"));
}

QCoro::Task<> StartMixFromSongButton::rebuild()
{
    QPointer<StartMixFromSongButton> self(this);
    const MixLaunchServices services = _services;
    // Copied before the question opens: if `setSong` runs while it is open, the rebuild still uses
    // the song that the question named.
    const OpenerSeed seed{_clipId, _label};
    const QPointer<MixStatusStore> status = services.status;
    // Without a status store a timeline is assumed, so the question is worded for a mix that has
    // one. With a store, a count of 0 means no timeline and 1 or more means there is one.
    const bool hasTimeline = !status || status->compsegCount() >= 1;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<bool>> sheet = LaunchQuestions::showRebuildFromSongSheet(this, hasTimeline, seed.label);
        const std::optional<bool> confirmed = co_await std::move(sheet);
        if (confirmed == true && self) {
            // The playlists are read after the answer, so they are current at the time of sending.
            // The status store may have gone by then, which makes both lanes unknown.
            const QStringList main = poolRestatementFor(status ? status->mainPlaylistNames() : std::nullopt, QStringLiteral("main"));
            const QStringList vocals =
                poolRestatementFor(status ? status->vocalsPlaylistNames() : std::nullopt, QStringLiteral("vocals"));
            QCoro::Task<bool> send = sendRebuildMixWithSeed(self, services, main, seed, vocals);
            co_await std::move(send);
        }
    } catch (...) {
        // The exception is kept rather than handled here, so that the busy flag is cleared first;
        // it is then thrown on to the detached task.
        failure = std::current_exception();
    }
    if (self) {
        self->_busy = false;
        self->refresh();
    }
    if (failure)
        std::rethrow_exception(failure);
}
