#include "widgets/dj_controls/dj_controls_panel.h"

#include "constants/palette.h"
#include "models/engine/connection_class.h"
#include "platform/animation_frame_ticker.h"
#include "platform/frame_ticker.h"
#include "state/mix_store.h"
#include "widgets/dj_controls/jump_to_downbeat.h"
#include "widgets/dj_controls/live_commit_horizon_notice.h"
#include "widgets/dj_controls/smooth_skip_row.h"
#include "widgets/dj_controls/target_bpm_control.h"
#include "widgets/dj_controls/undo_edits_row.h"
#include "widgets/theme/rounded_surface.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineF>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The expanded panel's surface; it keeps pointer events to itself.
class PanelFrame final : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override { paintRoundedSurface(this, Palette::kSurface, 12); }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

// A scroll area as tall as its body wants: the stock hint remembers the
// body's first hint and stops at a couple of hundred pixels, so the panel
// scrolled long before its cap. The panel's own height cap bounds it.
//
// Wrapped lines are measured at the width the body has now. While the
// scroll bar shows, that is the narrower width, at which lines may wrap once
// more: measured at the full width instead, the area would stay one line
// short of what the scroll area needs to drop the bar, and the panel would
// keep scrolling by that line. Once the bar has gone the body widens, and
// any change of its width or of its rows' wishes measures it again.
class BodyScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    [[nodiscard]] QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        QSize body = widget() ? widget()->sizeHint() : QSize();
        const int bodyWidth = widget() ? widget()->width() : 0;
        if (widget() && widget()->hasHeightForWidth() && bodyWidth > 0)
            body.setHeight(widget()->heightForWidth(bodyWidth));
        return body + QSize(frame, frame);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget()) {
            // The body's rows changed their wishes (a reading arrived, a line
            // wrapped), or the body got another width to wrap its lines in.
            const bool rowsChanged = event->type() == QEvent::LayoutRequest;
            const bool widthChanged = event->type() == QEvent::Resize
                && static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QResizeEvent*>(event)->size().width();
            if (rowsChanged || widthChanged)
                updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }
};

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    ThemeRoles::setBackground(line, Palette::kDivider);
    return line;
}

}  // namespace

DjControlsPanel::DjControlsPanel(MixStore* mix, DjControlRequests* requests, QWidget* parent)
    : DjControlsPanel(mix, requests, std::make_unique<AnimationFrameTicker>(), parent)
{
}

DjControlsPanel::DjControlsPanel(MixStore* mix, DjControlRequests* requests, std::unique_ptr<FrameTicker> ticker,
                                 QWidget* parent)
    : QWidget(parent)
    , _mix(mix)
    , _requests(requests)
    , _badge(new QPushButton(themeIcon(ThemeIcon::chevronUp, QColor::fromRgba(Palette::kSecondaryText)),
                             QStringLiteral("DJ"), this))
    , _ticker(std::move(ticker))
{
    setFocusPolicy(Qt::StrongFocus);
    _badge->setObjectName(kBadgeKey);
    _badge->setAccessibleName(QStringLiteral("DJ controls"));
    _badge->setLayoutDirection(Qt::RightToLeft);  // the chevron after the text
    _badge->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px;"
                                         " background: %2; }")
                              .arg(QColor::fromRgba(Palette::kOutline).name(), QColor::fromRgba(Palette::kSurface).name()));
    connect(_badge, &QPushButton::clicked, this, &DjControlsPanel::expand);
    if (_mix)
        connect(_mix, &MixStore::connectionChanged, this, &DjControlsPanel::refreshRole);
    if (parent)
        parent->installEventFilter(this);
    refreshRole();
    place();
}

DjControlsPanel::~DjControlsPanel()
{
    qApp->removeEventFilter(this);
}

void DjControlsPanel::refreshRole()
{
    const bool host = !_mix || _mix->connectionClass() == ConnectionClass::host;
    setVisible(host);
    if (host)
        raise();
}

void DjControlsPanel::expand()
{
    if (_expanded)
        return;
    _expanded = true;
    _badge->hide();
    _panel = buildExpanded();
    _panel->show();
    qApp->installEventFilter(this);
    animateResize();
    QTimer::singleShot(0, this, [this] {
        if (_expanded)
            setFocus(Qt::OtherFocusReason);
    });
}

void DjControlsPanel::collapse()
{
    if (!_expanded)
        return;
    _pointerDown.reset();
    qApp->removeEventFilter(this);
    // The focus goes back to what the panel floats over, so the page's keys still reach it.
    QWidget* const focus = QApplication::focusWidget();
    if (parentWidget() && (focus == this || isAncestorOf(focus)))
        parentWidget()->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
    _expanded = false;
    delete _panel;
    _badge->show();
    animateResize();
}

QFrame* DjControlsPanel::buildExpanded()
{
    auto* panel = new PanelFrame(this);
    panel->setObjectName(kPanelKey);
    panel->setMaximumWidth(kMaxWidth);
    panel->setFixedWidth(kMaxWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 8, 12, 12);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("DJ"), panel);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    auto* collapseButton = new QToolButton(panel);
    collapseButton->setObjectName(kCollapseKey);
    collapseButton->setIcon(themeIcon(ThemeIcon::chevronDown, QColor::fromRgba(Palette::kSecondaryText)));
    collapseButton->setToolTip(QStringLiteral("Collapse"));
    collapseButton->setAccessibleName(QStringLiteral("Collapse"));
    collapseButton->setAutoRaise(true);
    connect(collapseButton, &QToolButton::clicked, this, &DjControlsPanel::collapse);
    header->addWidget(collapseButton);
    column->addLayout(header);

    auto* scroll = new BodyScrollArea(panel);
    scroll->setObjectName(kBodyKey);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 4);  // room under the last line's descenders
    rows->setSpacing(10);
    rows->addWidget(new SmoothSkipRow(_requests, body));
    auto* jump = new JumpToDownbeat(_requests, _jumpText, body);
    connect(jump, &JumpToDownbeat::textChanged, this, [this](const QString& text) { _jumpText = text; });
    rows->addWidget(jump);
    rows->addWidget(divider(body));
    rows->addWidget(new TargetBpmControl(_requests, _mix, body));
    rows->addWidget(divider(body));
    rows->addWidget(new UndoEditsRow(_requests, _mix, body));
    auto* whyThisOne = new QWidget(body);  // reserved for the next-song explanation
    whyThisOne->setObjectName(QStringLiteral("why-this-one-row"));
    rows->addWidget(whyThisOne);
    rows->addWidget(new LiveCommitHorizonNotice(_mix, body));
    scroll->setWidget(body);
    // The body lies on the panel's own surface, edge to edge with the header.
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    return panel;
}

QSize DjControlsPanel::restingSize() const
{
    QWidget* const content = _expanded && _panel ? static_cast<QWidget*>(_panel) : _badge;
    return QLayout::closestAcceptableSize(content, content->sizeHint());
}

void DjControlsPanel::animateResize()
{
    _resizeFrom = size();
    _animatedSize = _resizeFrom;
    _ticker->start([this](qint64 elapsedUs) { onResizeFrame(elapsedUs); });
    place();
}

void DjControlsPanel::onResizeFrame(qint64 elapsedUs)
{
    const double t = std::min(1.0, double(elapsedUs) / (kResizeMs * 1000.0));
    if (t >= 1.0) {
        _ticker->stop();
        _animatedSize.reset();
    } else {
        const QSize to = restingSize();
        _animatedSize = QSize(qRound(_resizeFrom.width() + (to.width() - _resizeFrom.width()) * t),
                              qRound(_resizeFrom.height() + (to.height() - _resizeFrom.height()) * t));
    }
    place();
}

void DjControlsPanel::place()
{
    QWidget* const content = _expanded && _panel ? static_cast<QWidget*>(_panel) : _badge;
    if (_panel)
        _panel->setMaximumHeight(std::max(kMinMaxHeight, (window() ? window()->height() : 0) - kHeightReserve));
    const QSize resting = restingSize();
    const QSize outline = _animatedSize.value_or(resting);
    resize(outline);
    // The content keeps its resting size and shows through the outline from the bottom left.
    content->setGeometry(0, outline.height() - resting.height(), resting.width(), resting.height());
    if (QWidget* const stack = parentWidget())
        move(kLeft, stack->height() - kBottom - outline.height());
}

bool DjControlsPanel::event(QEvent* event)
{
    // The badge or the panel changed what it wants.
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

bool DjControlsPanel::outside(const QObject* receiver) const
{
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    return !_panel || !widget || (widget != _panel && !_panel->isAncestorOf(widget));
}

bool DjControlsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    if (!_expanded || !watched->isWidgetType())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (outside(watched))
            _pointerDown = at;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (outside(watched)) {
            const std::optional<QPoint> down = std::exchange(_pointerDown, std::nullopt);
            // Deferred: the release still goes where it was headed.
            if (down && QLineF(*down, at).length() <= kClickSlopPx)
                QTimer::singleShot(0, this, &DjControlsPanel::collapse);
        }
    }
    return false;
}

void DjControlsPanel::keyPressEvent(QKeyEvent* event)
{
    if (_expanded && event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        collapse();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DjControlsPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void DjControlsPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
