#pragma once

#include "state/library/playlist_edit.h"

#include <QCoroFwd>

#include <functional>

class QWidget;

// The one way the library screens show a playlist edit: it replaces the
// snack bar on screen with the edit's message, for 6 s with "Undo" when the
// edit can be undone and 3 s otherwise. "Undo" runs the undo, then
// `onUndone`, then shows the undo's own message for 2 s. Nothing happens
// without an overlay host above `context`.
void showPlaylistEdit(QWidget* context, PlaylistEdit edit, std::function<QCoro::Task<void>()> onUndone = {});
