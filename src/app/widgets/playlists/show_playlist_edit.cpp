/*
 * Shows an edit's message and, if the edit can be undone, attaches an action that starts runUndo()
 * as a detached task. That task outlives the snack bar and perhaps the screen, so it owns copies
 * of both callbacks and only a guarded pointer to the widget.
 */
#include "widgets/playlists/show_playlist_edit.h"

#include "utils/detached_task.h"
#include "widgets/overlay/overlay_host.h"

#include <QPointer>
#include <QWidget>
#include <QCoroTask>

namespace {

constexpr qint64 kWithUndoMs = 6000;
constexpr qint64 kWithoutUndoMs = 3000;
constexpr qint64 kUndoneMs = 2000;

QCoro::Task<> runUndo(QPointer<QWidget> context, PlaylistEdit::Undo undo, std::function<QCoro::Task<>()> onUndone)
{
    // The undo and the follow-up run even if the widget is gone; only the message needs it. The
    // host is looked up after both waits, because it may have changed or vanished meanwhile.
    const PlaylistEdit undone = co_await undo();
    if (onUndone)
        co_await onUndone();
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host)
        co_return;
    SnackBar snack;
    snack.message = undone.message();
    snack.key = QStringLiteral("open_playlist_undo_snackbar");
    snack.durationMs = kUndoneMs;
    host->showSnackBar(std::move(snack));
}

}  // namespace

void showPlaylistEdit(QWidget* context, PlaylistEdit edit, std::function<QCoro::Task<>()> onUndone)
{
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host)
        return;
    host->removeCurrentSnackBar();
    SnackBar snack;
    snack.message = edit.message();
    snack.key = QStringLiteral("open_playlist_edit_snackbar");
    // An edit without an undo function gets 3000 ms and no button, one with it 6000 ms.
    snack.durationMs = edit.undo() ? kWithUndoMs : kWithoutUndoMs;
    if (edit.undo()) {
        QPointer<QWidget> guard(context);
        snack.action = OverlayAction{
            QStringLiteral("Undo"), QStringLiteral("open_playlist_edit_undo"), Palette::kAccent,
            [guard, undo = edit.undo(), onUndone = std::move(onUndone)] {
                startDetached(runUndo(guard, undo, onUndone), QStringLiteral("open-playlist"), QStringLiteral("Undoing a playlist edit"));
            }};
    }
    host->showSnackBar(std::move(snack));
}
