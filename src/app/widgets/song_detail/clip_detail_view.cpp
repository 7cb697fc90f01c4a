/*
 * Keeps at most one of two bodies active in a single column, with refresh as the one place that
 * decides which. The store's selected clip wins over the row, and with neither the column is left
 * empty. The constructor, setRow and both store signals lead to refresh, which updates a fitting
 * body in place and otherwise retires it and builds another.
 */
#include "widgets/song_detail/clip_detail_view.h"

#include "models/clip/query_clip_row.h"
#include "state/library/library_store.h"
#include "widgets/song_detail/clip_detail_content.h"
#include "widgets/song_detail/query_clip_detail.h"

#include <QVBoxLayout>

namespace {

// Takes a body off the screen; it goes once the event loop is back, so a
// control of it that caused this finishes its own work first.
template <typename T>
void retire(QPointer<T>& view)
{
    if (!view)
        return;
    view->hide();
    view->deleteLater();
    // Cleared by hand, because the QPointer would only turn null at the later deletion, and
    // refresh must see the body as gone now.
    view = nullptr;
}

}  // namespace

ClipDetailView::ClipDetailView(SongDetailServices services, QueryRowPtr row, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _row(std::move(row))
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    if (_services.library) {
        connect(_services.library, &LibraryStore::changed, this, &ClipDetailView::refresh);
        connect(_services.library, &LibraryStore::selectionChanged, this, &ClipDetailView::refresh);
    }
    refresh();
}

void ClipDetailView::setRow(QueryRowPtr row)
{
    _row = std::move(row);
    refresh();
}

void ClipDetailView::refresh()
{
    const bool before = showsSong();
    const bool wasResident = _resident;
    const std::optional<ClipFeatures> clip = _services.library ? _services.library->selectedClip() : std::nullopt;
    if (clip) {
        retire(_query);
        // The same clip keeps its widget and gets new data; another clip id gets a new widget, so
        // no widget state carries over between songs.
        if (_resident && _resident->clipId() == clip->clipId) {
            _resident->setClip(*clip);
        } else {
            retire(_resident);
            _resident = new ClipDetailContent(_services, *clip, this);
            _column->addWidget(_resident);
        }
    } else if (_row) {
        retire(_resident);
        if (_query)
            _query->setRow(_row);
        else {
            _query = new QueryClipDetail(_services, _row, this);
            _column->addWidget(_query);
        }
    } else {
        retire(_resident);
        retire(_query);
    }
    // Going from one song to another in the same form emits nothing, since both flags stay equal.
    if (before != showsSong() || wasResident != bool(_resident))
        emit formChanged();
}
