/*
 * Builds one request panel: a rounded frame with a title above a body that switches between the
 * song list and an empty-state holder. Songs enter through `setClips`, which updates the title,
 * hands the list to the model and then picks the body page from the model's row count. Taps come
 * back from the list view and either toggle a letter section or reach the tap callback. Drags,
 * drops and the optional tip are helper objects whose lambdas look at the panel's current state
 * when they are called.
 */
#include "widgets/requests/clip_list_panel.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "platform/clock.h"
#include "tutorial/tutorial_anchor.h"
#include "widgets/clip_drag/clip_drag_source.h"
#include "widgets/clip_drag/drag_scroll_region.h"
#include "widgets/elided_label.h"
#include "widgets/requests/clip_list_drop_target.h"
#include "widgets/requests/clip_list_model.h"
#include "widgets/requests/clip_tile.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr double kHoverFill = 0.12;
constexpr int kPanelRadius = 8;
constexpr int kPanelPadding = 8;

}  // namespace

// `_inputs` is declared first and so is filled before `_tile` takes the accent, art and guest
// callback from it. The `inputs` parameter has been moved from by then, so the body must read
// `_inputs`.
ClipListPanel::ClipListPanel(Inputs inputs, QWidget* parent)
    : QFrame(parent)
    , _inputs(std::move(inputs))
    , _title(new ElidedLabel(QString(), this))
    , _body(new QStackedWidget(this))
    , _emptyHolder(new QWidget(_body))
    , _emptyLayout(new QVBoxLayout(_emptyHolder))
    , _list(new QListView(_body))
    , _model(new ClipListModel(this))
    , _tile(new ClipTile(_inputs.accent, _inputs.art, _inputs.guest, this))
{
    setObjectName(_inputs.dropKey);
    setAttribute(Qt::WA_StyledBackground, false);

    QFont bold = TypeScale::appFont();
    bold.setBold(true);
    _title->setObjectName(kTitleName);
    _title->setFont(bold);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    ThemeRoles::setBackground(divider, Palette::kDivider);

    auto* noSongs = new QLabel(kNoSongs, _emptyHolder);
    noSongs->setObjectName(kNoSongsName);
    noSongs->setAlignment(Qt::AlignCenter);
    ThemeRoles::setTextColor(noSongs, Palette::kSecondaryText);
    _noSongs = noSongs;
    _emptyLayout->setContentsMargins(0, 0, 0, 0);
    _emptyLayout->addWidget(_noSongs, 1);

    _list->setObjectName(kListName);
    _list->setModel(_model);
    _list->setItemDelegate(_tile);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setMouseTracking(false);
    // Lets the fill drawn by `paintEvent`, including the hover tint, show behind the rows.
    _list->viewport()->setAutoFillBackground(false);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { onRowTapped(index.row()); });

    _body->addWidget(_emptyHolder);
    _body->addWidget(_list);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    column->setSpacing(6);
    column->addWidget(_title);
    column->addWidget(divider);
    column->addWidget(_body, 1);

    new DragScrollRegion(_list);
    _drag = new ClipDragSource(
        _list->viewport(),
        [this](const QPoint& pos) -> std::optional<ClipDragData> {
            // Over empty space `indexAt` gives an invalid index whose row is -1. `clipAt` returns
            // null for that as it does for a header, so only a song yields drag data.
            const ClipItem* clip = _model->clipAt(_list->indexAt(pos).row());
            if (!clip)
                return std::nullopt;
            return ClipDragData{clip->clipId(), clip->displayTitle(), clip->artist()};
        },
        _inputs.clock ? *_inputs.clock : Clock::system());
    connect(_drag, &ClipDragSource::carriedChanged, this, [this] {
        const std::optional<ClipDragData> carried = _drag->carried();
        _tile->setCarried(carried ? std::optional(carried->clipId) : std::nullopt);
        // `setCarried` only stores the id in the delegate, so the repaint that fades the row, or
        // restores it afterwards, has to be asked for here.
        _list->viewport()->update();
    });
    _drop = new ClipListDropTarget(this, [this](bool hovering) { setHovering(hovering); });

    if (_inputs.firstTileTip) {
        _anchor = new TutorialAnchor(
            _inputs.tips, *_inputs.firstTileTip, _list->viewport(),
            [this](const QRectF&) -> std::optional<QRectF> {
                const std::optional<int> row = _model->firstTileRow();
                if (!row)
                    return std::nullopt;
                const QRect rect = _list->visualRect(_model->index(*row));
                // A row scrolled fully out of the viewport gives the tip no rectangle to point at.
                if (!rect.isValid() || !_list->viewport()->rect().intersects(rect))
                    return std::nullopt;
                return QRectF(rect);
            },
            false);
    }
    // Comes last because it uses the model, the title and `_anchor`; it sets a count of 0 and
    // selects the empty page.
    setClips({});
}

const QList<ClipItem>& ClipListPanel::clips() const
{
    return _model->clips();
}

void ClipListPanel::setClips(QList<ClipItem> clips)
{
    // The count has to be read before the list is moved into the model.
    _title->setFullText(ProductCopy::libraryPanelTitle(_inputs.title, QString::number(clips.size())));
    _model->setClips(std::move(clips));
    if (_anchor)
        _anchor->setEnabled(_model->rowCount() > 0);
    // Must follow the model update, since the page is chosen by the new row count.
    showBody();
}

void ClipListPanel::setDraggable(bool draggable)
{
    _draggable = draggable;
    _drag->setEnabled(draggable);
}

void ClipListPanel::setDropRule(ClipTest canAccept, ClipAction onAccept)
{
    _drop->setRule(std::move(canAccept), std::move(onAccept));
}

void ClipListPanel::setEmptyState(QWidget* view)
{
    // Setting the current view again must stop here, or the `delete` below would destroy the
    // widget being installed.
    if (view == _emptyState)
        return;
    delete _emptyState;
    _emptyState = view;
    if (view) {
        view->setParent(_emptyHolder);
        _emptyLayout->addWidget(view, 1);
    }
    _noSongs->setVisible(!view);
}

void ClipListPanel::showBody()
{
    // Header rows count too, so a list whose sections are all collapsed still shows the list page.
    _body->setCurrentWidget(_model->rowCount() > 0 ? static_cast<QWidget*>(_list) : _emptyHolder);
}

void ClipListPanel::onRowTapped(int row)
{
    // The optional holds its own copy of the letter, so it stays valid while toggling changes the
    // rows.
    if (const std::optional<QString> letter = _model->sectionAt(row)) {
        _model->toggleSection(*letter);
        return;
    }
    const ClipItem* clip = _model->clipAt(row);
    if (clip && _onTap)
        _onTap(clip->clipId());
}

void ClipListPanel::setHovering(bool hovering)
{
    if (_hovering == hovering)
        return;
    _hovering = hovering;
    update();
}

void ClipListPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = QColor::fromRgba(Palette::kSurface);
    QColor border = QColor::fromRgba(Palette::kDivider);
    if (_hovering) {
        fill = _inputs.accent;
        // Only the fill becomes a 12 % tint; the border takes the accent unchanged.
        fill.setAlphaF(kHoverFill);
        border = _inputs.accent;
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The half-pixel inset keeps the 1 px pen inside the widget: at a width of 200 the outline
    // runs from 0.5 to 199.5 and covers whole pixels at both edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius, kPanelRadius);
}
