/*
 * Drives a toggle that narrows the library filter to one playlist's songs: a press either clears
 * the scope or loads the members from the playlist store and hands them to the filter store. The
 * on state is not kept here but read from the filter store, so the look is redrawn on that store's
 * change signal and around each load. Both stores are held weakly and checked again after the load
 * suspends.
 */
#include "widgets/playlists/playlist_lens_button.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "state/library/library_filter_store.h"
#include "state/library/playlist_store.h"
#include "utils/detached_task.h"
#include "widgets/playlists/playlist_snack.h"

#include <QSet>
#include <QCoroTask>

PlaylistLensButton::PlaylistLensButton(PlaylistStore* store, LibraryFilterStore* filters, QString name, QWidget* parent)
    : QToolButton(parent)
    , _store(store)
    , _filters(filters)
    , _name(std::move(name))
{
    setObjectName(QStringLiteral("library_curation_playlist_") + _name + QStringLiteral("_lens"));
    setAutoRaise(true);
    setText(QStringLiteral("◎"));
    if (_filters)
        connect(_filters, &LibraryFilterStore::changed, this, &PlaylistLensButton::update);
    connect(this, &QToolButton::clicked, this, [this] {
        startDetached(toggle(), QStringLiteral("library"), QStringLiteral("The playlist filter"));
    });
    update();
}

bool PlaylistLensButton::isOn() const
{
    return _filters && _filters->scopePlaylist() == _name;
}

void PlaylistLensButton::update()
{
    const bool on = isOn();
    setText(_loading ? QStringLiteral("…") : QStringLiteral("◎"));
    setToolTip(on ? QStringLiteral("Clear filter") : QStringLiteral("Show only these songs"));
    setAccessibleName(toolTip());
    setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(on ? Palette::kAccent : Palette::kSecondaryText).name()));
}

QCoro::Task<> PlaylistLensButton::toggle()
{
    // A press during a running load is dropped, so one button never has two loads in flight.
    if (_loading || !_filters || !_store)
        co_return;
    if (isOn()) {
        _filters->clearScope();
        co_return;
    }
    QPointer<PlaylistLensButton> self(this);
    QPointer<PlaylistStore> store = _store;
    QPointer<QWidget> window(this->window());
    _loading = true;
    update();
    const std::optional<QStringList> members = co_await store->loadMembers(_name);
    if (!self)
        co_return;
    // Reset before the outcome is looked at, so a failed load leaves the button usable too.
    _loading = false;
    update();
    if (!members) {
        showPlaylistSnack(this, QStringLiteral("library_curation_playlist_lens_failed_snackbar"),
                          ProductCopy::libraryCurationLensFailed(store ? store->actionError().value_or(QStringLiteral("Try again."))
                                                                       : QStringLiteral("Try again.")),
                          6000);
        // Cleared only after the snack's text has been built from it.
        if (store)
            store->clearActionError();
        co_return;
    }
    // The filter store may have gone during the load. An empty playlist still sets the scope, with
    // an empty set.
    if (_filters)
        _filters->setScopePlaylist(_name, QSet<QString>(members->cbegin(), members->cend()));
}
