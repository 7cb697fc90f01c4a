#pragma once

#include "state/library/query_row_list.h"

#include <QAbstractListModel>
#include <QPointer>

class QueryLibraryStore;
struct QueryClipRow;

// The rows of a `QueryLibraryStore` as a list model, for every song list.
// It follows the store by comparing the rows it shows with the store's: a new
// page inserts rows, removed or moved rows are removed or moved, an answer
// that keeps the songs in place updates them, and anything else resets.
class SongListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        ClipIdRole = Qt::UserRole + 1,
        ArtistsRole,  // the artist line, empty when there is none
    };

    explicit SongListModel(QueryLibraryStore* store, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    // The row shown at `row`; null outside the list.
    [[nodiscard]] const QueryClipRow* rowAt(int row) const;

private:
    void follow();
    [[nodiscard]] bool followAppend(const QueryRowList& next);
    [[nodiscard]] bool followRemoval(const QueryRowList& next);
    [[nodiscard]] bool followMove(const QueryRowList& next);
    [[nodiscard]] bool followSameSongs(const QueryRowList& next);
    void resetTo(const QueryRowList& next);

    QPointer<QueryLibraryStore> _store;
    QueryRowList _rows;
};
