#pragma once

#include "state/library/query_row_list.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>
#include <QWidget>

class ClipDetailHeader;
class QVBoxLayout;

// The song detail body from a tapped list row, for a song whose full record
// the library store does not hold. It keeps its own title, artists and
// version, seeded from the row, replaced by the engine's identity answer
// and by a saved edit. No rating and no tags.
class QueryClipDetail final : public QWidget {
    Q_OBJECT

public:
    QueryClipDetail(SongDetailServices services, QueryRowPtr row, QWidget* parent = nullptr);

    [[nodiscard]] QString clipId() const;
    // Another song reseeds and fetches again; the same song keeps its own values.
    void setRow(QueryRowPtr row);

private:
    void seed();
    void render();
    void renderActions();
    [[nodiscard]] QString artistsLine() const;
    QCoro::Task<void> fetchIdentity();
    void edit();
    QCoro::Task<void> save(OrderedJson edits);

    SongDetailServices _services;
    QueryRowPtr _row;
    QString _title;
    QStringList _artists;
    QString _version;
    ClipDetailHeader* _header;
    QVBoxLayout* _column;
    QWidget* _actions = nullptr;
    QWidget* _values = nullptr;
};
