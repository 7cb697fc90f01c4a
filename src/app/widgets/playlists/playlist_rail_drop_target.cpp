/*
 * Turns a global drag position into an editable playlist through playlistAt(), which the accept
 * test, the hover highlight and the drop share, so the row that lights up is the row that takes
 * the song. While `_dropping` is set nothing is accepted and no row is lit. The list and the model
 * are guarded pointers, tested before use because either may go first.
 */
#include "widgets/playlists/playlist_rail_drop_target.h"

#include "widgets/playlists/playlist_rail_delegate.h"
#include "widgets/playlists/playlist_rail_model.h"

#include <QListView>
#include <QCoroTask>

PlaylistRailDropTarget::PlaylistRailDropTarget(QListView* list, PlaylistRailModel* model, OnDrop onDrop)
    : QObject(list)
    , _list(list)
    , _model(model)
    , _onDrop(std::move(onDrop))
{
    // Registered last, once the list, model and callback that the overrides read are set.
    registerTarget();
}

QWidget* PlaylistRailDropTarget::targetWidget() const
{
    return _list ? _list->viewport() : nullptr;
}

bool PlaylistRailDropTarget::willAccept() const
{
    if (_dropping || !_model)
        return false;
    // One editable row is enough here; willAcceptAt() judges the position.
    for (int row = 0; row < _model->rowCount(); ++row) {
        if (_model->index(row, 0).data(PlaylistRailModel::EditableRole).toBool())
            return true;
    }
    return false;
}

bool PlaylistRailDropTarget::willAcceptAt(const QPoint& globalPos) const
{
    return !_dropping && playlistAt(globalPos).has_value();
}

std::optional<QString> PlaylistRailDropTarget::playlistAt(const QPoint& globalPos) const
{
    if (!_list || !_model)
        return std::nullopt;
    const QPoint local = _list->viewport()->mapFromGlobal(globalPos);
    const QModelIndex index = _list->indexAt(local);
    if (!index.isValid() || !index.data(PlaylistRailModel::EditableRole).toBool())
        return std::nullopt;
    // The gap below a row is no part of it.
    const QRect item = _list->visualRect(index);
    // With an item top of 100 and a row height of 40, y 139 is on the row and y 140 is in the gap.
    if (local.y() >= item.top() + PlaylistRailDelegate::rowHeight(_list->font()))
        return std::nullopt;
    return index.data(PlaylistRailModel::NameRole).toString();
}

void PlaylistRailDropTarget::dragMoved(const QPoint& globalPos)
{
    if (_model)
        _model->setDropHover(_dropping ? std::nullopt : playlistAt(globalPos));
}

void PlaylistRailDropTarget::dragLeft()
{
    if (_model)
        _model->setDropHover(std::nullopt);
}

QCoro::Task<> PlaylistRailDropTarget::dropped(ClipDragData data, QPoint globalPos)
{
    dragLeft();
    const std::optional<QString> playlist = playlistAt(globalPos);
    if (_dropping || !playlist || !_onDrop)
        co_return;
    // The copy lives in the coroutine frame, so the callable stays alive should this object be
    // destroyed while the operation runs.
    const OnDrop onDrop = _onDrop;
    QCoro::Task<> operation = onDrop(*playlist, std::move(data));
    const QPointer<QObject> owner(this);
    co_await runDrop(owner, &_dropping, std::move(operation));
}
