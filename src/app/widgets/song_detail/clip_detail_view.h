#pragma once

#include "state/library/query_row_list.h"
#include "widgets/song_detail/clip_detail_content.h"
#include "widgets/song_detail/query_clip_detail.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The body of the song detail pane: the resident record's content while the
// library store holds the selected song's full record, else the tapped
// row's. It follows every change of the library store, so an edit shows at
// once.
class ClipDetailView final : public QWidget {
    Q_OBJECT

public:
    ClipDetailView(SongDetailServices services, QueryRowPtr row, QWidget* parent = nullptr);

    void setRow(QueryRowPtr row);
    // Something is shown (a resident record or a row).
    [[nodiscard]] bool showsSong() const { return _resident || _query; }

signals:
    // What is shown switched between nothing, a resident record and a row.
    void formChanged();

private:
    void refresh();

    SongDetailServices _services;
    QueryRowPtr _row;
    QVBoxLayout* _column;
    QPointer<ClipDetailContent> _resident;
    QPointer<QueryClipDetail> _query;
};
