/*
 * Offers two ways to make a playlist: an empty one from a name, and a view that saves the songs of
 * the current filter. Each button starts a detached coroutine that asks for a name, calls the
 * store and reports the outcome in a snack. Every wait may outlast the bar or the store, so both
 * are checked again before they are used. The snapshot reads its song ids before the dialog opens
 * and saves exactly those.
 */
#include "widgets/playlists/playlist_manage_bar.h"

#include "generated/product_copy.h"
#include "state/library/playlist_store.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "widgets/chip_flow_layout.h"
#include "widgets/playlists/playlist_dialogs.h"
#include "widgets/playlists/playlist_row_actions.h"
#include "widgets/playlists/playlist_snack.h"

#include <QIcon>
#include <QPushButton>
#include <QCoroTask>

namespace {

// Shared by the failures of both operations; the unreadable filter has a key of its own.
const QString kFailedKey = QStringLiteral("playlist_op_failed_snackbar");

QPushButton* outlined(const QString& text, const QString& icon, const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(QIcon::fromTheme(icon), text, parent);
    button->setObjectName(key);
    return button;
}

}  // namespace

PlaylistManageBar::PlaylistManageBar(PlaylistStore* store, FilterClipIds filterClipIds, QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _filterClipIds(std::move(filterClipIds))
{
    // The layout is constructed on the bar itself, so it needs no separate install step.
    auto* row = new ChipFlowLayout(this, kSpacing);
    QPushButton* create = outlined(QStringLiteral("New playlist"), QStringLiteral("list-add"), QStringLiteral("playlist_create_button"), this);
    QPushButton* snapshot = outlined(QStringLiteral("Save filter as view"), QStringLiteral("view-filter"),
                                     QStringLiteral("playlist_new_from_filter_button"), this);
    row->addWidget(create);
    row->addWidget(snapshot);
    connect(create, &QPushButton::clicked, this, [this] {
        startDetached(promptCreate(), QStringLiteral("playlists"), QStringLiteral("Creating a playlist"));
    });
    connect(snapshot, &QPushButton::clicked, this, [this] {
        startDetached(promptSnapshot(), QStringLiteral("playlists"), QStringLiteral("Saving a filter as a view"));
    });
}

QCoro::Task<> PlaylistManageBar::promptCreate()
{
    QPointer<PlaylistManageBar> self(this);
    PlaylistDialogs::NamePrompt prompt{
        .key = QStringLiteral("playlist_create_dialog"),
        .title = QStringLiteral("New playlist"),
        .description = {},
        .fieldLabel = QStringLiteral("Playlist name"),
        .fieldKey = QStringLiteral("playlist_create_name_field"),
        .initialText = {},
        .confirmText = QStringLiteral("Create"),
        .confirmKey = QStringLiteral("playlist_create_confirm"),
    };
    const std::optional<QString> name = co_await PlaylistDialogs::promptName(this, std::move(prompt));
    // Cancelling gives none and confirming a blank field gives an empty string; both end here
    // without a message.
    if (!self || !name || name->isEmpty() || !_store)
        co_return;
    QPointer<PlaylistStore> store = _store;
    const bool created = co_await store->createPlaylist(*name);
    // Reporting needs both: the snack is shown over the bar, and the failure text comes from the
    // store's error.
    if (!self || !store)
        co_return;
    if (created)
        confirmPlaylistOp(this, ProductCopy::playlistManagementCreated(*name));
    else
        showPlaylistSnack(this, kFailedKey, ProductCopy::playlistManagementCreateFailed(store->error().value_or(FailureCopy::kTryAgain)));
}

QCoro::Task<> PlaylistManageBar::promptSnapshot()
{
    QPointer<PlaylistManageBar> self(this);
    if (!_filterClipIds)
        co_return;
    // The copy lives in the coroutine's frame, so the callable and whatever it captured stay alive
    // while its task is suspended, even if the bar and its member are destroyed.
    const FilterClipIds read = _filterClipIds;
    const std::optional<QStringList> ids = co_await read();
    if (!self)
        co_return;
    // None means that the filter could not be read. An empty list is a valid answer and goes on to
    // the dialog with a count of 0.
    if (!ids) {
        showPlaylistSnack(this, QStringLiteral("playlist_snapshot_filter_unreadable_snackbar"),
                          QStringLiteral("Couldn't read this filter. Wait for the song list to load, then try again."), 4000);
        co_return;
    }
    // Taken once, so the dialog and the success message name the same number. Only 1 gets the
    // singular wording; 0 and 2 both go through the "many" copy.
    const qsizetype count = ids->size();
    PlaylistDialogs::NamePrompt prompt{
        .key = QStringLiteral("playlist_snapshot_dialog"),
        .title = QStringLiteral("Save filter as view"),
        .description = count == 1 ? QStringLiteral("1 song from this filter will be saved as a new view.")
                                  : ProductCopy::playlistManagementSnapshotDescriptionMany(QString::number(count)),
        .fieldLabel = QStringLiteral("View name"),
        .fieldKey = QStringLiteral("playlist_snapshot_name_field"),
        .initialText = {},
        .confirmText = QStringLiteral("Save view"),
        .confirmKey = QStringLiteral("playlist_snapshot_confirm"),
    };
    const std::optional<QString> name = co_await PlaylistDialogs::promptName(this, std::move(prompt));
    // The dialog may have stayed open for long, so the bar and the store are checked anew; the ids
    // are not read again.
    if (!self || !name || name->isEmpty() || !_store)
        co_return;
    QPointer<PlaylistStore> store = _store;
    const bool saved = co_await store->createSnapshotPlaylist(*name, *ids);
    if (!self || !store)
        co_return;
    // The count in this message is that of the ids passed to the store, not a number the store
    // reports back.
    if (saved)
        confirmPlaylistOp(this, count == 1 ? ProductCopy::playlistManagementSnapshotSavedOne(*name)
                                           : ProductCopy::playlistManagementSnapshotSavedMany(*name, QString::number(count)));
    else
        showPlaylistSnack(this, kFailedKey, ProductCopy::playlistManagementSnapshotFailed(store->error().value_or(FailureCopy::kTryAgain)));
}
