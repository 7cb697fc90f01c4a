/*
 * Assembles the song detail sheet: openClipDetailSheet puts a ClipDetailSheetBody into an overlay
 * dialog, and the body stacks the detail view, the lyrics section and the checklist for one row.
 * The body looks the clip up in the library store for the checklist, once while building and again
 * whenever the store reports a change. The row is dereferenced without a test, so callers must
 * pass a non-null one.
 */
#include "widgets/song_detail/clip_detail_sheet.h"

#include "models/clip/query_clip_row.h"
#include "state/library/library_store.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/song_detail/clip_completion_for_row.h"
#include "widgets/song_detail/clip_detail_view.h"
#include "widgets/song_detail/lyrics_status_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr double kSheetHeightShare = 0.9;

}  // namespace

ClipDetailSheetBody::ClipDetailSheetBody(SongDetailServices services, QueryRowPtr row, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _row(std::move(row))
    , _checklist(nullptr)
{
    setObjectName(QStringLiteral("library_curation_clip_detail_body"));
    setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 28);
    column->setSpacing(8);
    // The members are used from here on, because the parameters were moved from in the initializer
    // list.
    column->addWidget(new ClipDetailView(_services, _row, this));
    column->addWidget(new LyricsStatusSection(_services, _row, this));
    const std::optional<ClipFeatures> resident = _services.library ? _services.library->clipById(_row->clipId) : std::nullopt;
    // Two facts are passed separately: the completion, which can be absent even for a clip the
    // store holds, and whether the store holds the clip at all.
    _checklist = new ClipCompletionForRow(_services, _row, resident ? resident->completion : std::nullopt, resident.has_value(), this);
    column->addWidget(_checklist);
    column->addStretch(1);
    if (_services.library)
        connect(_services.library, &LibraryStore::changed, this, &ClipDetailSheetBody::updateChecklist);
}

void ClipDetailSheetBody::updateChecklist()
{
    const std::optional<ClipFeatures> resident = _services.library ? _services.library->clipById(_row->clipId) : std::nullopt;
    _checklist->setRow(_row, resident ? resident->completion : std::nullopt, resident.has_value());
}

OverlayDialog* openClipDetailSheet(OverlayHost& host, SongDetailServices services, QueryRowPtr row)
{
    auto* sheet = new OverlayDialog(QStringLiteral("library_curation_clip_detail_sheet"));
    auto* holder = new QWidget(sheet);
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(1);
    // The 1:100:1 stretches give the body nearly all the width until it reaches its maximum; the
    // side stretches then share the rest equally. A holder 1000 px wide leaves 220 px on each side
    // of the 560 px body.
    centre->addWidget(new ClipDetailSheetBody(std::move(services), std::move(row), holder), 100);
    centre->addStretch(1);
    sheet->setContent(holder);
    sheet->addCloseAction(QStringLiteral("Close"), QStringLiteral("library_curation_detail_sheet_close"));
    sheet->setBottomSheet(kSheetHeightShare);
    host.showDialog(sheet);
    return sheet;
}
