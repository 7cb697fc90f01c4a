/*
 * Starts mixes through one replaceable hook and lets a single start run at a time across the
 * process. The hook and the running flag are function-local statics, shared by the buttons and by
 * callers of the static `start`. A press marks its button busy, and the end callback releases it
 * whether the start succeeded, threw or was refused.
 */
#include "widgets/playlists/playlist_mix_button.h"

#include "utils/detached_task.h"
#include "widgets/mix_launcher/mix_button.h"

#include <QCoroTask>
#include <QPointer>

namespace {

PlaylistMixButton::Starter& starter()
{
    static PlaylistMixButton::Starter hook;
    return hook;
}

bool& startRunning()
{
    static bool running = false;
    return running;
}

// Takes its arguments by value because the coroutine outlives the call that started it.
QCoro::Task<void> runStart(QPointer<QWidget> context, QString label, std::optional<qint64> count, QStringList playlists,
                       std::function<void()> onEnd)
{
    startRunning() = true;
    // The exception is held back so that the flag is lowered and `onEnd` runs first; rethrowing at
    // once would leave every later start refused.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> run = starter()(context.data(), std::move(label), count, std::move(playlists));
        co_await std::move(run);
    } catch (...) {
        failure = std::current_exception();
    }
    startRunning() = false;
    if (onEnd)
        onEnd();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace

PlaylistMixButton::PlaylistMixButton(const QString& key, QStringList playlists, QString label, const QString& tooltip,
                                     QWidget* parent)
    : QPushButton(QStringLiteral("Mix"), parent)
    , _playlists(std::move(playlists))
    , _label(std::move(label))
    , _tooltip(tooltip)
{
    setObjectName(key);
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    MixButton::applyPlainLook(this);
    connect(this, &QPushButton::clicked, this, [this] {
        if (_busy || starting() || !starter())
            return;
        // Set before `start`, which can call the end callback before it returns; set afterwards,
        // the button would stay busy.
        _busy = true;
        refresh();
        start(this, _label, _count, _playlists, [self = QPointer<PlaylistMixButton>(this)] {
            if (!self)
                return;
            self->_busy = false;
            self->refresh();
        });
    });
    refresh();
}

void PlaylistMixButton::setCount(std::optional<qint64> count)
{
    _count = count;
    refresh();
}

void PlaylistMixButton::refresh()
{
    // An unknown count is not empty: the button stays enabled until a count of 0 is set.
    const bool empty = _count && *_count == 0;
    setEnabled(!empty && !_busy);
    setToolTip(empty ? QStringLiteral("No songs on this playlist yet") : _tooltip);
}

void PlaylistMixButton::setStarter(Starter hook)
{
    starter() = std::move(hook);
}

bool PlaylistMixButton::starting()
{
    return startRunning();
}

void PlaylistMixButton::start(QWidget* context, const QString& label, std::optional<qint64> count, const QStringList& playlists,
                              std::function<void()> onEnd)
{
    // A refused start still calls `onEnd`, so a caller can undo its busy state in one place.
    if (!starter() || starting()) {
        if (onEnd)
            onEnd();
        return;
    }
    startDetached(runStart(context, label, count, playlists, std::move(onEnd)), QStringLiteral("mix"),
                  QStringLiteral("Starting a mix from a playlist"));
}
