#pragma once

#include <QCoroFwd>
#include <QString>

#include <functional>

// The result of a playlist edit: whether the playlist changed, whether
// nothing was done for a harmless reason, the sentence to show, and the
// operation that reverts the edit, when there is one.
struct PlaylistEdit {
    using Undo = std::function<QCoro::Task<PlaylistEdit>()>;

    bool changed = false;
    bool benign = false;
    QString message;
    Undo undo;

    static PlaylistEdit done(QString message, Undo undo = {}) { return {true, false, std::move(message), std::move(undo)}; }
    static PlaylistEdit harmless(QString message) { return {false, true, std::move(message), {}}; }
    static PlaylistEdit failed(QString message) { return {false, false, std::move(message), {}}; }
};
