#pragma once

#include "models/clip/clip_completion.h"
#include "state/library/query_row_list.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QCoroFwd>
#include <QWidget>

#include <optional>

class ClipCompletionSection;

// Feeds the preparation checklist of the tapped row: the row's own record,
// else one fetched for the song, else the resident record's. The checklist
// takes no room until one of them is known.
class ClipCompletionForRow final : public QWidget {
    Q_OBJECT

public:
    ClipCompletionForRow(SongDetailServices services, QueryRowPtr row, std::optional<ClipCompletion> resident,
                         bool hasResident, QWidget* parent = nullptr);

    void setRow(QueryRowPtr row, std::optional<ClipCompletion> resident, bool hasResident);

private:
    void render();
    QCoro::Task<void> fetch();

    SongDetailServices _services;
    QueryRowPtr _row;
    std::optional<ClipCompletion> _resident;
    bool _hasResident = false;
    std::optional<ClipCompletion> _fetched;
    bool _answered = false;
    ClipCompletionSection* _section;
};
