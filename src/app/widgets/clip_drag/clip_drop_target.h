#pragma once

#include "widgets/clip_drag/clip_drag_data.h"

#include <QCoroFwd>
#include <QPoint>
#include <QPointer>

class QWidget;

// A place a carried song can be dropped on. The drag session finds the
// innermost registered target under the pointer and talks to it while the
// song is carried; a target registers itself for as long as it lives.
class ClipDropTarget {
public:
    virtual ~ClipDropTarget();

    // The widget whose area is the target.
    [[nodiscard]] virtual QWidget* targetWidget() const = 0;
    [[nodiscard]] virtual bool willAccept() const = 0;
    // Whether a song dropped at `globalPos` in the widget would be taken:
    // a target of painted rows takes a song only on some of them.
    [[nodiscard]] virtual bool willAcceptAt(const QPoint& globalPos) const
    {
        Q_UNUSED(globalPos);
        return willAccept();
    }
    virtual void dragMoved(const QPoint& globalPos) = 0;
    virtual void dragLeft() = 0;
    // Takes the song; the session does not wait for the answer.
    virtual QCoro::Task<void> dropped(ClipDragData data, QPoint globalPos) = 0;

protected:
    void registerTarget();
    // Runs a drop's operation with `*dropping` set while it runs (cleared
    // only while `owner` lives), and reports the "drag_add" gesture after it
    // succeeded; a failure passes on.
    static QCoro::Task<void> runDrop(QPointer<QObject> owner, bool* dropping, QCoro::Task<void> operation);
};
