#pragma once

#include "state/library/query_row_list.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QWidget>

class ClipCompletionForRow;
class ClipDetailView;
class LyricsStatusSection;
class OverlayDialog;
class OverlayHost;

// The body of the detail sheet: the song's details, its lyrics status and
// its preparation checklist, centred and at most 560 px wide.
class ClipDetailSheetBody final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 560;

    ClipDetailSheetBody(SongDetailServices services, QueryRowPtr row, QWidget* parent = nullptr);

private:
    void updateChecklist();

    SongDetailServices _services;
    QueryRowPtr _row;
    ClipCompletionForRow* _checklist;
};

// Opens the song detail bottom sheet for a tapped row over the page.
OverlayDialog* openClipDetailSheet(OverlayHost& host, SongDetailServices services, QueryRowPtr row);
