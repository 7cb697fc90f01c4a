#pragma once

#include "state/library/query_row_list.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QPointer>
#include <QWidget>

class ClipDetailView;
class LyricsStatusSection;
class QLabel;
class QScrollArea;

// The fixed 320-px side pane of the wide library page: the selected song's
// details over its lyrics status, or "No song selected.".
class ClipDetailDrawer final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 320;

    explicit ClipDetailDrawer(SongDetailServices services, QWidget* parent = nullptr);

    void setRow(QueryRowPtr row);

private:
    void render();

    SongDetailServices _services;
    QueryRowPtr _row;
    QWidget* _empty;
    QScrollArea* _scroll;
    ClipDetailView* _view;
    QPointer<LyricsStatusSection> _lyrics;
};
