/*
 * Runs each row action as a coroutine: ask where needed, await the store, then report in a snack
 * bar. The context widget and the store can both be destroyed during any wait, so they are held as
 * guarded pointers and tested again after each one. Deleting and setting a source also remember
 * the window, so their result can still be shown when the row's widget is gone.
 */
#include "widgets/playlists/playlist_row_actions.h"

#include "generated/product_copy.h"
#include "state/library/playlist_store.h"
#include "utils/failure_copy.h"
#include "widgets/playlists/playlist_dialogs.h"
#include "widgets/playlists/playlist_snack.h"

#include <QWidget>
#include <QCoroTask>

namespace {

const QString kRowOpFailedKey = QStringLiteral("playlist_op_failed_snackbar");

}  // namespace

void confirmPlaylistOp(QWidget* context, const QString& text)
{
    showPlaylistSnack(context, QStringLiteral("playlist_op_ok_snackbar"), text, 2000);
}

namespace PlaylistRowActions {

QCoro::Task<> promptRename(QPointer<QWidget> context, QPointer<PlaylistStore> store, QString name)
{
    if (!context)
        co_return;
    const std::optional<QString> answer = co_await promptPlaylistRename(context, name);
    // A cancelled dialog gives no answer; that, an empty name and an unchanged name all end here
    // without a call to the store.
    if (!context || !answer || answer->isEmpty() || *answer == name || !store)
        co_return;
    const bool renamed = co_await store->renamePlaylist(name, *answer);
    if (!context || !store)
        co_return;
    if (renamed)
        confirmPlaylistOp(context, ProductCopy::playlistManagementRenamed(name, *answer));
    else
        showPlaylistSnack(context, kRowOpFailedKey, ProductCopy::playlistManagementRenameFailed(store->error().value_or(FailureCopy::kTryAgain)));
}

// Asks first, and deletes only on a yes. The result is shown over the context if it still exists,
// else over the window it was in.
QCoro::Task<> confirmDelete(QPointer<QWidget> context, QPointer<PlaylistStore> store, QString name)
{
    if (!context)
        co_return;
    const bool confirmed = co_await confirmPlaylistDelete(context, name);
    if (!context || !confirmed || !store)
        co_return;
    // The snack bar is shown from the window should the context go with the store's reload.
    QPointer<QWidget> window(context->window());
    const bool deleted = co_await store->deletePlaylist(name);
    QWidget* shownOn = context ? context.data() : window.data();
    if (!shownOn || !store)
        co_return;
    if (deleted)
        confirmPlaylistOp(shownOn, ProductCopy::homeMixDeleted(name));
    else
        showPlaylistSnack(shownOn, kRowOpFailedKey, ProductCopy::playlistManagementDeleteFailed(store->error().value_or(FailureCopy::kTryAgain)));
}

// Makes `name` the only entry of the selection for one lane. Any `lane` other than kMain is
// treated as the vocals lane. It asks nothing beforehand, since the row's menu has already made
// the choice.
QCoro::Task<> useAsSource(QPointer<QWidget> context, QPointer<PlaylistStore> store, QString name, QString lane)
{
    if (!store || !context)
        co_return;
    // Taken before the wait, as a destroyed context can no longer tell its window.
    QPointer<QWidget> window(context->window());
    const bool main = lane == PlaylistStore::kMain;
    const QStringList selection{name};
    QCoro::Task<bool> set = main ? store->setMainSelection(selection) : store->setVocalsSelection(selection);
    const bool ok = co_await std::move(set);
    // This may be null when both are gone; showPlaylistSnack() accepts that.
    QWidget* shownOn = context ? context.data() : window.data();
    if (!store)
        co_return;
    if (ok) {
        showPlaylistSnack(shownOn, QStringLiteral("playlist_source_set_snackbar"),
                          main ? ProductCopy::openPlaylistSourceMainSet(name) : ProductCopy::openPlaylistSourceVocalsSet(name));
        co_return;
    }
    showPlaylistSnack(shownOn, QStringLiteral("playlist_source_set_failed_snackbar"),
                      ProductCopy::playlistManagementSourceFailed(store->actionError().value_or(FailureCopy::kTryAgain)));
    // Cleared only after the message above has read it, so that the same failure is not left
    // standing in the store.
    store->clearActionError();
}

}  // namespace PlaylistRowActions
