#pragma once

#include "widgets/clip_drag/clip_drop_target.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QListView;
class PlaylistRailModel;

// Makes the rows of the playlist rail take a dropped song: a song over the
// row of a playlist the host may edit lights that row and, dropped, is
// added to it; other rows take nothing. One drop at a time.
class PlaylistRailDropTarget final : public QObject, public ClipDropTarget {
    Q_OBJECT

public:
    using OnDrop = std::function<QCoro::Task<void>(QString playlist, ClipDragData data)>;

    PlaylistRailDropTarget(QListView* list, PlaylistRailModel* model, OnDrop onDrop);

    [[nodiscard]] QWidget* targetWidget() const override;
    [[nodiscard]] bool willAccept() const override;
    [[nodiscard]] bool willAcceptAt(const QPoint& globalPos) const override;
    void dragMoved(const QPoint& globalPos) override;
    void dragLeft() override;
    QCoro::Task<void> dropped(ClipDragData data, QPoint globalPos) override;

private:
    // The editable playlist whose row is at `globalPos`, or none.
    [[nodiscard]] std::optional<QString> playlistAt(const QPoint& globalPos) const;

    QPointer<QListView> _list;
    QPointer<PlaylistRailModel> _model;
    OnDrop _onDrop;
    bool _dropping = false;
};
