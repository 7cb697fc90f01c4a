#include "widgets/playlists/playlist_row_actions.h"

#include "generated/product_copy.h"
#include "state/library/playlist_store.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "widgets/playlists/playlist_dialogs.h"
#include "widgets/playlists/playlist_mix_button.h"
#include "widgets/playlists/playlist_snack.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QToolButton>
#include <QCoroTask>

namespace {

const QString kRowOpFailedKey = QStringLiteral("playlist_op_failed_snackbar");

QToolButton* iconButton(const QString& icon, const QString& fallback, const QString& tooltip, const QString& key, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    const QIcon themed = QIcon::fromTheme(icon);
    if (themed.isNull())
        button->setText(fallback);
    else
        button->setIcon(themed);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setObjectName(key);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

void confirmPlaylistOp(QWidget* context, const QString& text)
{
    showPlaylistSnack(context, QStringLiteral("playlist_op_ok_snackbar"), text, 2000);
}

PlaylistRowActions::PlaylistRowActions(PlaylistStore* store, QString name, QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _name(std::move(name))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    _mix = new PlaylistMixButton(QStringLiteral("playlist_mix_") + _name, {_name}, ProductCopy::openPlaylistMixLabel(_name),
                                 ProductCopy::openPlaylistMixTooltip(_name), this);
    row->addWidget(_mix);
    _rename = iconButton(QStringLiteral("edit-rename"), QStringLiteral("✎"), QStringLiteral("Rename playlist"),
                         QStringLiteral("playlist_rename_") + _name, this);
    row->addWidget(_rename);
    _delete = iconButton(QStringLiteral("edit-delete"), QStringLiteral("✕"), QStringLiteral("Delete"),
                         QStringLiteral("playlist_delete_") + _name, this);
    row->addWidget(_delete);
    QToolButton* source = iconButton(QStringLiteral("view-more-symbolic"), QStringLiteral("⋮"),
                                     QStringLiteral("Use this playlist as a mix source"),
                                     QStringLiteral("playlist_source_menu_") + _name, this);
    source->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(source);
    menu->setObjectName(QStringLiteral("playlist_source_menu_items_") + _name);
    QAction* main = menu->addAction(QStringLiteral("Use for main songs"));
    main->setObjectName(QStringLiteral("playlist_use_as_main_") + _name);
    QAction* vocals = menu->addAction(QStringLiteral("Use for vocals"));
    vocals->setObjectName(QStringLiteral("playlist_use_as_vocals_") + _name);
    source->setMenu(menu);
    row->addWidget(source);

    connect(_rename, &QToolButton::clicked, this, [this] {
        startDetached(promptRename(), QStringLiteral("playlists"), QStringLiteral("Renaming a playlist"));
    });
    connect(_delete, &QToolButton::clicked, this, [this] {
        startDetached(confirmDelete(), QStringLiteral("playlists"), QStringLiteral("Deleting a playlist"));
    });
    connect(main, &QAction::triggered, this, [this] {
        startDetached(useAsSource(PlaylistStore::kMain), QStringLiteral("playlists"), QStringLiteral("Setting a mix source"));
    });
    connect(vocals, &QAction::triggered, this, [this] {
        startDetached(useAsSource(PlaylistStore::kVocals), QStringLiteral("playlists"), QStringLiteral("Setting a mix source"));
    });
    if (_store)
        connect(_store, &PlaylistStore::changed, this, &PlaylistRowActions::update);
    update();
}

void PlaylistRowActions::update()
{
    const bool editable = _store && _store->isMutable(_name);
    _rename->setVisible(editable);
    _delete->setVisible(editable);
    const auto count = _store ? _store->clipCounts().constFind(_name) : QMap<QString, qint64>::const_iterator();
    _mix->setCount(_store && count != _store->clipCounts().cend() ? std::optional<qint64>(*count) : std::nullopt);
}

QCoro::Task<> PlaylistRowActions::promptRename()
{
    QPointer<PlaylistRowActions> self(this);
    const QString name = _name;
    const std::optional<QString> answer = co_await promptPlaylistRename(this, name);
    if (!self || !answer || answer->isEmpty() || *answer == name || !_store)
        co_return;
    QPointer<PlaylistStore> store = _store;
    const bool renamed = co_await store->renamePlaylist(name, *answer);
    if (!self || !store)
        co_return;
    if (renamed)
        confirmPlaylistOp(this, ProductCopy::playlistManagementRenamed(name, *answer));
    else
        showPlaylistSnack(this, kRowOpFailedKey, ProductCopy::playlistManagementRenameFailed(store->error().value_or(FailureCopy::kTryAgain)));
}

QCoro::Task<> PlaylistRowActions::confirmDelete()
{
    QPointer<PlaylistRowActions> self(this);
    const QString name = _name;
    const bool confirmed = co_await confirmPlaylistDelete(this, name);
    if (!self || !confirmed || !_store)
        co_return;
    QPointer<PlaylistStore> store = _store;
    // The row goes with the store's reload; the snack bar is shown from its window.
    QPointer<QWidget> window(this->window());
    const bool deleted = co_await store->deletePlaylist(name);
    QWidget* context = self ? static_cast<QWidget*>(self) : window.data();
    if (!context || !store)
        co_return;
    if (deleted)
        confirmPlaylistOp(context, ProductCopy::homeMixDeleted(name));
    else
        showPlaylistSnack(context, kRowOpFailedKey, ProductCopy::playlistManagementDeleteFailed(store->error().value_or(FailureCopy::kTryAgain)));
}

QCoro::Task<> PlaylistRowActions::useAsSource(QString lane)
{
    QPointer<PlaylistRowActions> self(this);
    if (!_store)
        co_return;
    QPointer<PlaylistStore> store = _store;
    const QString name = _name;
    QPointer<QWidget> window(this->window());
    const bool main = lane == PlaylistStore::kMain;
    const QStringList selection{name};
    QCoro::Task<bool> set = main ? store->setMainSelection(selection) : store->setVocalsSelection(selection);
    const bool ok = co_await std::move(set);
    QWidget* context = self ? static_cast<QWidget*>(self) : window.data();
    if (!store)
        co_return;
    if (ok) {
        showPlaylistSnack(context, QStringLiteral("playlist_source_set_snackbar"),
                          main ? ProductCopy::openPlaylistSourceMainSet(name) : ProductCopy::openPlaylistSourceVocalsSet(name));
        co_return;
    }
    showPlaylistSnack(context, QStringLiteral("playlist_source_set_failed_snackbar"),
                      ProductCopy::playlistManagementSourceFailed(store->actionError().value_or(FailureCopy::kTryAgain)));
    store->clearActionError();
}
