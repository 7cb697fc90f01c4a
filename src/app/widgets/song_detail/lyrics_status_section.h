#pragma once

#include "state/library/query_row_list.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QCoroFwd>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class TranscribeStore;

// The "Lyrics" block of the song detail pane: one status line for the song,
// a busy mark while a rebuild runs and "Retry lyrics" when the lyrics
// failed. It refreshes the page's list once per completed rebuild, whoever
// started it.
class LyricsStatusSection final : public QWidget {
    Q_OBJECT

public:
    LyricsStatusSection(SongDetailServices services, QueryRowPtr row, QWidget* parent = nullptr);

    // Another song clears the busy and refreshed marks.
    void setRow(QueryRowPtr row);
    [[nodiscard]] const QueryRowPtr& row() const { return _row; }

private:
    void render();
    void onStoreChanged();
    QCoro::Task<void> retry();

    SongDetailServices _services;
    QPointer<TranscribeStore> _store;
    QueryRowPtr _row;
    bool _busy = false;
    bool _refreshed = false;
    QLabel* _line;
    QLabel* _spinner;
    QPushButton* _retry;
};
