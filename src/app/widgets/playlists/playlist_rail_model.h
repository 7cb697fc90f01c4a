#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <optional>

class LibraryFilterStore;
class PlaylistStore;

// The host's playlists as a list model, in the playlist store's order, with
// what a rail row shows of each: its label with the song count, whether the
// host may edit it, whether its lens scopes the songs, and the rail's own
// row states (a lens loading its songs, a song hovering to be dropped). It
// follows the stores: a new order resets, anything else updates in place.
class PlaylistRailModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        NameRole = Qt::UserRole + 1,  // the playlist's name, which its keys follow
        LabelRole,                    // the display name and "(count)" when the count is known
        CountRole,                    // qint64, invalid while unknown
        EditableRole,
        LensOnRole,                   // the library's songs are scoped to this playlist
        LensLoadingRole,
        DropHoverRole,                // a carried song hovers over the row
    };

    PlaylistRailModel(PlaylistStore* store, LibraryFilterStore* filters, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    [[nodiscard]] const QStringList& names() const { return _names; }
    [[nodiscard]] int rowOf(const QString& name) const { return int(_names.indexOf(name)); }
    void setLensLoading(const QString& name, bool loading);
    // The row a carried song hovers over; none: no row.
    void setDropHover(const std::optional<QString>& name);
    [[nodiscard]] const std::optional<QString>& dropHover() const { return _dropHover; }

private:
    void follow();
    void changedRow(const QString& name);

    QPointer<PlaylistStore> _store;
    QPointer<LibraryFilterStore> _filters;
    QStringList _names;
    QSet<QString> _lensLoading;
    std::optional<QString> _dropHover;
};
