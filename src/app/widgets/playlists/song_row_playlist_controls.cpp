/*
 * Supplies the playlist buttons of a song row and carries out their clicks. handle() starts a
 * detached coroutine for a key: addToOpen() edits the open playlist directly, while openMenu()
 * first finds out which playlists hold the song and then leaves the change to toggle(). `_busy`
 * holds the ids of songs with an add or a membership check under way; controlsFor() disables their
 * buttons and both coroutines refuse them. Edits to the open playlist go through its controller,
 * the others through the store.
 */
#include "widgets/playlists/song_row_playlist_controls.h"

#include "generated/product_copy.h"
#include "models/clip/query_clip_row.h"
#include "state/library/open_playlist_controller.h"
#include "state/library/playlist_store.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "widgets/playlists/glyph_icon.h"
#include "widgets/playlists/playlist_snack.h"
#include "widgets/playlists/show_playlist_edit.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QCoroTask>

namespace {

QIcon iconOr(const QString& name)
{
    if (name == QStringLiteral("list-add"))
        return themedOrGlyphIcon(name, QStringLiteral("+"));
    if (name == QStringLiteral("process-working"))
        return themedOrGlyphIcon(name, QStringLiteral("…"));
    // Every name other than the two above falls back to the list glyph.
    return themedOrGlyphIcon(name, QStringLiteral("☰"));
}

}  // namespace

SongRowPlaylistControls::SongRowPlaylistControls(PlaylistStore* store, QWidget* context)
    : QObject(context)
    , _store(store)
    , _context(context)
{
    // The check waits for the event loop, so a load never starts from inside the store's own
    // change signal.
    if (_store)
        connect(_store, &PlaylistStore::changed, this, [this] { QTimer::singleShot(0, this, &SongRowPlaylistControls::loadIfIdle); });
    QTimer::singleShot(0, this, &SongRowPlaylistControls::loadIfIdle);
}

void SongRowPlaylistControls::loadIfIdle()
{
    // The error test keeps a failed load from being started again by each later change.
    if (_store && !_store->loaded() && !_store->loading() && !_store->error())
        startDetached(_store->loadAll(), QStringLiteral("playlists"), QStringLiteral("Loading the playlists"));
}

QList<RowControl> SongRowPlaylistControls::controlsFor(const QueryClipRow& row) const
{
    QList<RowControl> controls;
    const bool busy = _busy.contains(row.clipId);
    // Without an open playlist that can be edited, the row offers just the menu button.
    if (_open && _open->isMutable())
        controls.append(RowControl{kAddToOpenKey, iconOr(busy ? QStringLiteral("process-working") : QStringLiteral("list-add")),
                                   ProductCopy::libraryCurationAddOpenTooltip(_open->name()), !busy});
    controls.append(RowControl{kAddToPlaylistKey, iconOr(busy ? QStringLiteral("process-working") : QStringLiteral("view-media-playlist")),
                               QStringLiteral("Add or remove this song from a playlist"), !busy});
    return controls;
}

bool SongRowPlaylistControls::handle(const QString& key, const QString& clipId)
{
    if (key == kAddToOpenKey) {
        startDetached(addToOpen(clipId), QStringLiteral("library"), QStringLiteral("Adding to the open playlist"));
        return true;
    }
    if (key == kAddToPlaylistKey) {
        startDetached(openMenu(clipId), QStringLiteral("library"), QStringLiteral("The add-to-playlist menu"));
        return true;
    }
    // The drag handle's key is claimed although a click on it does nothing; an unknown key returns
    // false, leaving it to the caller.
    return key == kDragHandleKey;
}

QStringList SongRowPlaylistControls::targets() const
{
    QStringList names;
    if (!_store)
        return names;
    for (const QString& name : _store->playlists()) {
        if (_store->isMutable(name))
            names.append(name);
    }
    return names;
}

QCoro::Task<> SongRowPlaylistControls::addToOpen(QString clipId)
{
    // The mark is set before the first wait, so a second click on the same song ends here instead
    // of adding it twice.
    if (_busy.contains(clipId) || !_open)
        co_return;
    QPointer<SongRowPlaylistControls> self(this);
    QPointer<OpenPlaylistController> open = _open;
    _busy.insert(clipId);
    QCoro::Task<PlaylistEdit> add = open->add(clipId);
    const PlaylistEdit edit = co_await std::move(add);
    // `_busy` and `_context` belong to this object, so neither may be touched once it is gone.
    if (!self)
        co_return;
    _busy.remove(clipId);
    showPlaylistEdit(_context, edit);
}

// Checks the editable playlists one after another, then opens a menu with the song's playlists
// ticked. With no editable playlist the checks are skipped and the menu holds one disabled line.
QCoro::Task<> SongRowPlaylistControls::openMenu(QString clipId)
{
    if (_busy.contains(clipId))
        co_return;
    QPointer<SongRowPlaylistControls> self(this);
    QPointer<PlaylistStore> store = _store;
    const QStringList names = targets();
    QList<bool> ticked;
    bool unknown = false;
    if (!names.isEmpty() && store) {
        _busy.insert(clipId);
        // Ids are compared without regard to case: "AB12" matches a stored "ab12".
        const QString wanted = clipId.toLower();
        for (const QString& name : names) {
            // The open playlist's controller already knows its songs, so nothing is loaded for it.
            if (_open && _open->name() == name) {
                ticked.append(_open->contains(clipId));
                continue;
            }
            const std::optional<QStringList> members = co_await store->loadMembers(name);
            if (!self || !store)
                co_return;
            if (!members) {
                unknown = true;
                // A failed check still adds an entry, because `ticked` must stay in step with
                // `names`. The playlist shows unticked, and choosing it adds the song.
                ticked.append(false);
                continue;
            }
            bool member = false;
            for (const QString& id : *members)
                member = member || id.toLower() == wanted;
            ticked.append(member);
        }
        // The note in the menu reports the failed checks, so the store's error is dropped once the
        // loop is done.
        if (unknown)
            store->clearActionError();
        _busy.remove(clipId);
    }
    if (!_context)
        co_return;
    auto* menu = new QMenu(_context);
    menu->setObjectName(QStringLiteral("library_curation_add_to_playlist_menu"));
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 36px; padding: 6px 16px; }"));
    if (names.isEmpty()) {
        QAction* none = menu->addAction(QStringLiteral("No editable playlists"));
        none->setObjectName(QStringLiteral("library_curation_add_no_targets"));
        none->setEnabled(false);
    }
    if (unknown) {
        QAction* note = menu->addAction(QStringLiteral("Couldn't check which playlists have this song."));
        note->setObjectName(QStringLiteral("library_curation_add_membership_unknown"));
        note->setEnabled(false);
        QFont font = note->font();
        font.setItalic(true);
        // A 10 pt menu font gives a note of 8.5 pt.
        font.setPointSizeF(font.pointSizeF() * 0.85);
        note->setFont(font);
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        const bool member = ticked.value(i, false);
        QAction* entry = menu->addAction(name);
        entry->setObjectName(QStringLiteral("library_curation_add_target_") + name);
        entry->setCheckable(true);
        entry->setChecked(member);
        // Captures the membership found above, not the action's checked state, which the click has
        // already flipped by the time this runs.
        connect(entry, &QAction::triggered, this, [this, clipId, name, member] {
            startDetached(toggle(clipId, name, member), QStringLiteral("library"), QStringLiteral("Adding to a playlist"));
        });
    }
    // The rows may have moved while memberships loaded: ask where the button is now.
    const std::optional<QRect> anchor = _anchorOf ? _anchorOf(clipId, kAddToPlaylistKey) : std::nullopt;
    // Without an anchor, as when the row is no longer shown, the menu opens at the cursor.
    menu->popup(anchor ? anchor->bottomLeft() : QCursor::pos());
}

// Removes the song if `member` is true and adds it otherwise. `member` dates from when the menu
// was built.
QCoro::Task<> SongRowPlaylistControls::toggle(QString clipId, QString target, bool member)
{
    QPointer<SongRowPlaylistControls> self(this);
    // Tested at click time, since another playlist may have been opened while the menu was up. The
    // controller returns an edit, which can bring its own "Undo"; the store's path below reports
    // only success or failure.
    if (_open && _open->name() == target) {
        QPointer<OpenPlaylistController> open = _open;
        QCoro::Task<PlaylistEdit> edit = member ? open->remove(clipId) : open->add(clipId);
        const PlaylistEdit result = co_await std::move(edit);
        if (self)
            showPlaylistEdit(_context, result);
        co_return;
    }
    QPointer<PlaylistStore> store = _store;
    if (!store)
        co_return;
    // Copied to the coroutine frame because this object may be gone after the wait; from there on
    // only locals are used.
    QPointer<QWidget> context = _context;
    QCoro::Task<bool> change = member ? store->removeClipFromPlaylist(target, clipId) : store->addClipToPlaylist(target, clipId);
    const bool ok = co_await std::move(change);
    if (!store)
        co_return;
    const QString cause = store->error().value_or(FailureCopy::kTryAgain);
    QString text;
    if (ok)
        text = member ? ProductCopy::libraryCurationPlaylistRemoved(target) : ProductCopy::libraryCurationPlaylistAdded(target);
    else
        text = member ? ProductCopy::libraryCurationPlaylistRemoveFailed(target, cause)
                      : ProductCopy::libraryCurationPlaylistAddFailed(target, cause);
    showPlaylistSnack(context, QStringLiteral("library_curation_add_to_playlist_result"), text, 2000);
    // A successful change makes the target's member list and song count out of date, so the one is
    // invalidated and the other requested again.
    if (ok) {
        store->invalidateMembers(target);
        store->requestClipCounts();
    }
}
