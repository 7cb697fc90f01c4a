/*
 * Builds one playlist row whose label and drop target follow the store: each store change reruns
 * update, which rewrites the name and count and switches dropping on or off. A drop starts a
 * coroutine that adds the song and then reports the edit. The row shows a hovering drag by
 * swapping its border.
 */
#include "widgets/playlists/existing_playlist_row.h"

#include "constants/palette.h"
#include "state/library/playlist_store.h"
#include "widgets/clip_drag/add_clip_by_drop.h"
#include "widgets/clip_drag/playlist_drop_target.h"
#include "widgets/playlists/playlist_lens_button.h"
#include "widgets/playlists/playlist_row_actions.h"
#include "widgets/playlists/show_playlist_edit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QCoroTask>

ExistingPlaylistRow::ExistingPlaylistRow(PlaylistStore* store, LibraryFilterStore* filters, QString name,
                                         std::function<void()> onOpen, QWidget* parent)
    : QFrame(parent)
    , _store(store)
    , _name(std::move(name))
{
    setObjectName(QStringLiteral("library_curation_playlist_row_") + _name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 4, 2);
    row->setSpacing(4);
    _label = new QPushButton(this);
    _label->setObjectName(QStringLiteral("library_curation_playlist_open_") + _name);
    _label->setFlat(true);
    _label->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 4px;"));
    connect(_label, &QPushButton::clicked, this, [onOpen = std::move(onOpen)] {
        if (onOpen)
            onOpen();
    });
    row->addWidget(_label, 1);
    row->addWidget(new PlaylistLensButton(store, filters, _name, this));
    row->addWidget(new PlaylistRowActions(store, _name, this));
    _drop = new PlaylistDropTarget(
        this, [this](ClipDragData data) { return dropOnRow(std::move(data)); }, [this](bool hovering) { setHighlighted(hovering); });
    // Gives the row its resting border; until this call no style sheet is set.
    setHighlighted(false);
    if (_store)
        connect(_store, &PlaylistStore::changed, this, &ExistingPlaylistRow::update);
    update();
}

// Hides QWidget::update, so calling it on a row refreshes the label and drop state. A playlist
// with 12 songs reads "Name (12)"; while its count is unknown the name stands alone.
void ExistingPlaylistRow::update()
{
    QString label = _store ? _store->displayName(_name) : _name;
    if (_store) {
        const auto count = _store->clipCounts().constFind(_name);
        if (count != _store->clipCounts().cend())
            label += QStringLiteral(" (%1)").arg(*count);
    }
    _label->setText(label);
    _drop->setEnabled(_store && _store->isMutable(_name));
}

void ExistingPlaylistRow::setHighlighted(bool highlighted)
{
    const QRgb border = highlighted ? Palette::kAccent : Palette::kDivider;
    // The class selector keeps the border off the child buttons, which would otherwise inherit a
    // bare declaration.
    setStyleSheet(QStringLiteral("ExistingPlaylistRow { border: %1px solid %2; border-radius: 8px; }")
                      .arg(highlighted ? 2 : 1)
                      .arg(QColor::fromRgba(border).name()));
    setProperty("dropHighlighted", highlighted);
}

QCoro::Task<> ExistingPlaylistRow::dropOnRow(ClipDragData data)
{
    // The row may be deleted while the song is being added; then the result is not shown.
    QPointer<ExistingPlaylistRow> self(this);
    const PlaylistEdit edit = co_await addClipByDrop(_store, _name, data.clipId);
    if (self)
        showPlaylistEdit(self, edit);
}
