/*
 * Runs the two bulk actions on the selected songs as coroutines and ends them with a snack bar.
 * Hiding awaits one request per song, counts the successes and keeps the first cause of failure
 * for the message. Adding first asks for a target in a dialog, then either hands the whole batch
 * to the open playlist's controller or adds the songs one by one through the store. Widgets, store
 * and controller can be destroyed while a coroutine is suspended, so they are held in QPointers
 * and checked again after an await.
 */
#include "widgets/playlists/bulk_playlist_actions.h"

#include "generated/product_copy.h"
#include "models/clip/query_clip_row.h"
#include "state/library/open_playlist_controller.h"
#include "state/library/playlist_store.h"
#include "utils/app_log.h"
#include "utils/failure_copy.h"
#include "widgets/playlists/playlist_dialogs.h"
#include "widgets/playlists/playlist_snack.h"
#include "widgets/playlists/show_playlist_edit.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoroTask>

namespace BulkPlaylistActions {

namespace {

const QString kLibraryTag = QStringLiteral("library");

// Keeps the store's order and leaves out playlists that can't be edited. A null store gives an
// empty list, which the caller reports as having no editable playlist.
QStringList targetsOf(const PlaylistStore* store)
{
    QStringList names;
    if (!store)
        return names;
    for (const QString& name : store->playlists()) {
        if (store->isMutable(name))
            names.append(name);
    }
    return names;
}

// The dialog that asks which playlist the songs go to; answers its name.
QCoro::Task<std::optional<QString>> chooseTarget(QWidget* context, qsizetype count, QStringList targets)
{
    // A null context gives a dialog without a parent instead of a crash on window().
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("library_curation_bulk_add_dialog"));
    const QString title = count == 1 ? ProductCopy::libraryCurationBulkAddDialogOne(QString::number(count))
                                     : ProductCopy::libraryCurationBulkAddDialogMany(QString::number(count));
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(320);
    auto* column = new QVBoxLayout(dialog);
    auto* heading = new QLabel(dialog);
    heading->setTextFormat(Qt::PlainText);
    heading->setText(title);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    column->addWidget(heading);
    // The answer is shared between the button handlers and this coroutine, so it stays valid here
    // even if the dialog and its handlers are destroyed before it is read.
    auto chosen = std::make_shared<std::optional<QString>>();
    for (const QString& name : targets) {
        auto* button = new QPushButton(name, dialog);
        button->setObjectName(QStringLiteral("library_curation_bulk_add_target_") + name);
        button->setFlat(true);
        // Without this, Enter could press a playlist button that the user merely has focus near,
        // since push buttons in a dialog are auto-default.
        button->setAutoDefault(false);
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, chosen, name] {
            *chosen = name;
            // The name is stored before the dialog closes, so it is there when an accepted result
            // is read below.
            dialog->accept();
        });
        column->addWidget(button);
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("library_curation_bulk_add_cancel"));
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    column->addWidget(cancel, 0, Qt::AlignRight);
    const int result = co_await PlaylistDialogs::run(dialog);
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return *chosen;
}

}  // namespace

QCoro::Task<bool> bulkHide(QWidget* context, QueryRowList rows, HideOne hide, std::function<bool()> connected)
{
    QPointer<QWidget> guard(context);
    qsizetype hidden = 0;
    // Holds the cause of the first failure; later failures are logged but don't replace it.
    std::optional<QString> cause;
    for (const QueryRowPtr& row : rows) {
        const QString clipId = row->clipId;
        QCoro::Task<EngineResult<void>> request = hide(clipId);
        const EngineResult<void> done = co_await std::move(request);
        if (done.ok()) {
            ++hidden;
            continue;
        }
        if (done.error().isRefusal())
            AppLog::w(kLibraryTag, QStringLiteral("bulk set_clip_hidden ") + clipId + QStringLiteral(" refused"),
                      done.error().details());
        else
            AppLog::w(kLibraryTag, QStringLiteral("bulk set_clip_hidden failed"), clipId + QStringLiteral(": ") + done.error().detail());
        // A refusal gets the general retry sentence. For other failures the connection is asked
        // about at this moment, and a missing callback counts as not connected.
        if (!cause)
            cause = done.error().isRefusal() ? FailureCopy::kTryAgain
                                             : FailureCopy::failureReasonFor(done.error(), connected && connected());
    }
    const qsizetype total = rows.size();
    QString text;
    // With 2 of 3 songs hidden the partial text names 2, 3 and the first cause. An empty list
    // counts as complete, 0 of 0, and takes the plural text, yet the answer is false.
    if (hidden == total)
        text = hidden == 1 ? ProductCopy::libraryCurationBulkHideSuccessOne(QString::number(hidden))
                           : ProductCopy::libraryCurationBulkHideSuccessMany(QString::number(hidden));
    else
        text = ProductCopy::libraryCurationBulkHidePartial(QString::number(hidden), QString::number(total), cause.value_or(FailureCopy::kTryAgain));
    showPlaylistSnack(guard, QStringLiteral("library_curation_bulk_hide_result"), text, 3000);
    co_return hidden > 0;
}

QCoro::Task<bool> bulkAddToPlaylist(QWidget* context, QueryRowList rows, PlaylistStore* store, OpenPlaylistController* open)
{
    QPointer<QWidget> guard(context);
    QPointer<PlaylistStore> storeGuard(store);
    QPointer<OpenPlaylistController> openGuard(open);
    const QStringList targets = targetsOf(store);
    if (targets.isEmpty()) {
        showPlaylistSnack(context, QStringLiteral("library_curation_bulk_add_no_targets"),
                          QStringLiteral("No editable playlists. Create one first."));
        co_return false;
    }
    const std::optional<QString> chosen = co_await chooseTarget(context, rows.size(), targets);
    // The dialog may have been open for long: a cancelled choice or a store destroyed meanwhile
    // ends the action with nothing sent.
    if (!chosen || !storeGuard)
        co_return false;
    const QString name = *chosen;
    QStringList ids;
    for (const QueryRowPtr& row : rows)
        ids.append(row->clipId);
    // When the target is the open playlist, its controller takes all the ids as one edit, and that
    // edit supplies both the message and the answer. The counting and store updates below are
    // skipped.
    if (openGuard && openGuard->name() == name) {
        QCoro::Task<PlaylistEdit> addMany = openGuard->addMany(ids);
        const PlaylistEdit edit = co_await std::move(addMany);
        if (guard)
            showPlaylistEdit(guard, edit);
        co_return edit.changed();
    }
    qsizetype added = 0;
    for (const QString& clipId : ids) {
        // Checked before each song because the store can go away during the previous await. Songs
        // already added still count in the answer.
        if (!storeGuard)
            co_return added > 0;
        const bool ok = co_await storeGuard->addClipToPlaylist(name, clipId);
        if (ok)
            ++added;
    }
    if (!storeGuard)
        co_return added > 0;
    const qsizetype total = ids.size();
    QString text;
    if (added == total)
        text = added == 1 ? ProductCopy::libraryCurationBulkAddSuccessOne(QString::number(added), name)
                          : ProductCopy::libraryCurationBulkAddSuccessMany(QString::number(added), name);
    else
        text = ProductCopy::libraryCurationBulkAddPartial(QString::number(added), QString::number(total), name,
                                                          storeGuard->error().value_or(FailureCopy::kTryAgain));
    showPlaylistSnack(guard, QStringLiteral("library_curation_bulk_add_result"), text, 3000);
    // The members and counts are refreshed once after the whole batch, not per song, and not at
    // all when nothing was added.
    if (added > 0) {
        storeGuard->invalidateMembers(name);
        storeGuard->requestClipCounts();
    }
    co_return added > 0;
}

}  // namespace BulkPlaylistActions
