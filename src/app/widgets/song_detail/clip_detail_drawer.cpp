/*
 * Shows either the selected song or an empty note in a pane of fixed width. setRow passes the row
 * to the detail view and creates, updates or drops the lyrics section. render then picks between
 * the note and the scroll area by asking the view, not the row, whether it shows a song.
 */
#include "widgets/song_detail/clip_detail_drawer.h"

#include "constants/palette.h"
#include "models/clip/query_clip_row.h"
#include "widgets/library/plain_label.h"
#include "widgets/song_detail/clip_detail_view.h"
#include "widgets/song_detail/lyrics_status_section.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 16;

}  // namespace

ClipDetailDrawer::ClipDetailDrawer(SongDetailServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _empty(new QWidget(this))
    , _scroll(new QScrollArea(this))
    , _view(new ClipDetailView(_services, nullptr))
{
    setObjectName(QStringLiteral("library_curation_clip_detail_drawer"));
    setAccessibleName(QStringLiteral("Song details"));
    setFixedWidth(kWidth);
    ThemeRoles::setBackground(this, Palette::kSurface);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(8);

    _empty->setObjectName(QStringLiteral("library_curation_clip_detail_empty"));
    auto* empty = new QVBoxLayout(_empty);
    empty->setContentsMargins(0, 0, 0, 0);
    QLabel* heading = plainLabel(QStringLiteral("Song details"), QString(), _empty);
    ThemeRoles::makeTitle(heading);
    empty->addWidget(heading);
    QLabel* none = plainLabel(QStringLiteral("No song selected."), QString(), _empty);
    ThemeRoles::makeCaption(none);
    empty->addWidget(none);
    empty->addStretch(1);
    column->addWidget(_empty, 1);

    _scroll->setFrameShape(QFrame::NoFrame);
    // Lets the holder follow the viewport's width, as there is no horizontal scroll bar to reach
    // anything wider.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget(_scroll);
    holder->setAutoFillBackground(false);
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    holderColumn->addWidget(_view);
    holderColumn->addStretch(1);
    _scroll->setWidget(holder);
    column->addWidget(_scroll, 1);
    // The view can change what it shows without a new row, so its signal has to run render too.
    connect(_view, &ClipDetailView::formChanged, this, &ClipDetailDrawer::render);
    render();
}

void ClipDetailDrawer::setRow(QueryRowPtr row)
{
    _row = std::move(row);
    _view->setRow(_row);
    if (_row) {
        if (_lyrics) {
            _lyrics->setRow(_row);
        } else {
            _lyrics = new LyricsStatusSection(_services, _row, this);
            // Added to the drawer's own layout, below the scroll area, so the lyrics status stays
            // in place while the details scroll.
            layout()->addWidget(_lyrics);
        }
    } else if (_lyrics) {
        // deleteLater waits for the event loop, so the section is hidden at once. Clearing the
        // pointer makes the next row build a new section instead of reusing the dying one.
        _lyrics->hide();
        _lyrics->deleteLater();
        _lyrics = nullptr;
    }
    render();
}

void ClipDetailDrawer::render()
{
    const bool shows = _view->showsSong();
    _empty->setVisible(!shows);
    _scroll->setVisible(shows);
}
