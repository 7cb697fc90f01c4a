/*
 * Lays out a still picture of the request page to show while it loads. The constructor stacks an
 * optional now-playing banner, a placeholder search bar, a spinner with two lines of text and a
 * grid of four skeleton panels. Each skeleton panel creates its rows once, places them by hand
 * whenever it is resized and paints its own frame, while the rows paint their bars.
 */
#include "widgets/requests/request_loading_surface.h"

#include "constants/palette.h"
#include "widgets/now_playing/now_playing_banner.h"
#include "widgets/progress_ring.h"
#include "widgets/requests/request_panel_grid.h"
#include "widgets/requests/request_search_bar.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kSkeletonRowHeight = 44;
constexpr int kSkeletonRowGap = 8;
constexpr int kSkeletonBarHeight = 12;
constexpr double kSkeletonShortBar = 0.55;
constexpr int kLoadingSpinnerPx = 16;

// A placeholder row: a full-width bar above one of 55 % width.
class SkeletonRow final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(Palette::kDivider));
        // Centres the two bars and the 6 px between them: in a row 44 high the top is (44 - 24 -
        // 6) / 2 = 7, so the bars cover 7 to 19 and 25 to 37.
        const double top = (height() - 2 * kSkeletonBarHeight - 6) / 2.0;
        painter.drawRoundedRect(QRectF(0, top, width(), kSkeletonBarHeight), 4, 4);
        painter.drawRoundedRect(QRectF(0, top + kSkeletonBarHeight + 6, width() * kSkeletonShortBar, kSkeletonBarHeight), 4, 4);
    }
};

// A placeholder panel: its title and rows of a fixed height laid from the
// top, so the rows below the panel's bottom edge are simply cut off.
class SkeletonPanel final : public QWidget {
public:
    SkeletonPanel(const QString& title, int panel, QWidget* parent)
        : QWidget(parent)
        , _title(new QLabel(title, this))
    {
        QFont bold = TypeScale::appFont();
        bold.setBold(true);
        _title->setFont(bold);
        // Keeps the label from reading a title as rich text.
        _title->setTextFormat(Qt::PlainText);
        for (int row = 0; row < RequestLoadingSurface::kSkeletonRows; ++row) {
            auto* bar = new SkeletonRow(this);
            bar->setObjectName(RequestLoadingSurface::skeletonRowKey(panel, row));
            _rows.append(bar);
        }
    }

protected:
    // The children are placed without a layout, so the rows add nothing to the panel's minimum
    // height and keep their own height when the panel is short.
    void resizeEvent(QResizeEvent*) override
    {
        const int inset = 8;
        _title->setGeometry(inset, inset, width() - 2 * inset, _title->sizeHint().height());
        // `QRect::bottom` is the last pixel row inside the title. A title 20 high covers 8 to 27,
        // so the rows start at 39, 91, 143 and so on, 52 px apart.
        int top = _title->geometry().bottom() + 12;
        for (QWidget* row : _rows) {
            row->setGeometry(inset, top, width() - 2 * inset, kSkeletonRowHeight);
            top += kSkeletonRowHeight + kSkeletonRowGap;
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(Palette::kDivider), 1));
        painter.setBrush(QColor::fromRgba(Palette::kSurface));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    QLabel* _title;
    QList<QWidget*> _rows;
};

}  // namespace

QString RequestLoadingSurface::skeletonRowKey(int panel, int row)
{
    // Panel 2, row 0 gives "requests-loading-skeleton-2-0".
    return QStringLiteral("requests-loading-skeleton-%1-%2").arg(panel).arg(row);
}

RequestLoadingSurface::RequestLoadingSurface(MixStore* mix, AlbumArtImages* art, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kKey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    // Without a mix there is no banner, and the search bar becomes the first item.
    if (mix)
        column->addWidget(new NowPlayingBanner(mix, art, this));
    column->addWidget(RequestSearchBar::makePlaceholder(kSearchKey, this));

    auto* note = new QWidget(this);
    note->setObjectName(kNoteKey);
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(10);
    // Top alignment keeps the spinner beside the headline instead of centring it against both
    // lines of text.
    noteRow->addWidget(new ProgressRing(kLoadingSpinnerPx, 2, note), 0, Qt::AlignTop);
    // Needs no parent here, because `addLayout` below places it under `noteRow`.
    auto* noteTexts = new QVBoxLayout();
    noteTexts->setSpacing(2);
    auto* headline = new QLabel(kLoadingText, note);
    auto* detail = new QLabel(kLoadingDetail, note);
    ThemeRoles::makeCaption(detail);
    noteTexts->addWidget(headline);
    noteTexts->addWidget(detail);
    noteRow->addLayout(noteTexts, 1);
    column->addWidget(note);

    auto* grid = new RequestPanelGrid(this);
    QList<QWidget*> panels;
    const QStringList titles{QStringLiteral("Main requests"), QStringLiteral("Main songs"), QStringLiteral("Vocal requests"),
                             QStringLiteral("Vocals")};
    // The position in `titles` becomes the panel number in the row keys, so reordering the titles
    // changes which panel a key refers to.
    for (int panel = 0; panel < int(titles.size()); ++panel)
        panels.append(new SkeletonPanel(titles.at(panel), panel, grid));
    grid->setPanels(panels);
    // The stretch gives the grid the height left over by the items above it.
    column->addWidget(grid, 1);
}
