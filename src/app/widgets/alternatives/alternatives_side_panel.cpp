/*
 * Shows the alternatives from a set of props and turns input into their callbacks. Each `setProps`
 * stores the props and rebuilds the whole content: header, error banner if there is one, body and
 * footer. The close button, Cancel, Escape and a quick swipe to the left all end in `close`, which
 * only tells the owner. Mouse presses not taken by a child arrive at the panel itself, which
 * records positions with their times from press to release and then decides between a drag and a
 * tap on a row.
 */
#include "widgets/alternatives/alternatives_side_panel.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "widgets/alternatives/alternative_row.h"
#include "widgets/progress_ring.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/type_scale.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kPanelPadding = 12;
constexpr int kSpinnerSize = 14;
constexpr int kHeaderIconSize = 18;

QLabel* panelText(const QString& text, const QString& key, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(key);
    return label;
}

bool isVocal(const AlternativesTarget& target)
{
    return target.kind == AlternativesTargetKind::vocal;
}

}  // namespace

AlternativesSidePanel::AlternativesSidePanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(kKey);
    // Lets the panel itself hold the keyboard focus, which it needs to receive Escape.
    setFocusPolicy(Qt::StrongFocus);
    // A plain child widget paints no background of its own, so without this whatever lies behind
    // the panel would show through.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(Palette::kSurface));
    setPalette(palette);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
}

void AlternativesSidePanel::setProps(AlternativesPanelProps props)
{
    _props = std::move(props);
    rebuild();
}

void AlternativesSidePanel::rebuild()
{
    // Worked out before the old content is hidden, because hiding a focused child moves the focus
    // elsewhere. The panel takes it back at the end, so Escape keeps working across rebuilds.
    const bool hadFocus = hasFocus() || (focusWidget() && isAncestorOf(focusWidget()));
    if (_content) {
        _content->hide();
        // Deletion is deferred because new props may arrive from within a click on a button of
        // this very content. Hiding it at once takes it out of the layout until then.
        _content->deleteLater();
    }
    _content = new QWidget(this);
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    column->setSpacing(8);
    column->addWidget(buildHeader(_content));
    if (_props.error)
        column->addWidget(buildErrorBanner(_content));
    column->addWidget(buildBody(_content), 1);
    column->addWidget(buildFooter(_content));
    _column->addWidget(_content);
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

QWidget* AlternativesSidePanel::buildHeader(QWidget* parent) const
{
    auto* header = new QWidget(parent);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    QLabel* title = panelText(isVocal(_props.target) ? QStringLiteral("Vocal alternatives")
                                                     : QStringLiteral("Instrumental alternatives"),
                              QStringLiteral("alternatives_panel_title"), header);
    QFont titleFont = TypeScale::appFont(TypeScale::kTitlePx);
    titleFont.setBold(true);
    title->setFont(titleFont);
    row->addWidget(title, 1);
    if (_props.loading) {
        auto* spinner = new ProgressRing(kSpinnerSize, 2, header);
        spinner->setObjectName(QStringLiteral("alternatives_panel_spinner"));
        row->addWidget(spinner);
    }
    auto* close = new QPushButton(header);
    close->setObjectName(QStringLiteral("alternatives_panel_close"));
    close->setIcon(themeIcon(ThemeIcon::close, QColor(Palette::kSecondaryText)));
    close->setIconSize(QSize(kHeaderIconSize, kHeaderIconSize));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setFlat(true);
    // The explicit `this->` is needed, as the local button named `close` hides the method.
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    row->addWidget(close);
    column->addLayout(row);

    const QString part = QString::number(_props.target.compsegIndex);
    // The subtitle names the part, adds the index within it when the target has one, and puts a
    // non-empty label on a second line.
    QString subtitle = _props.target.segmentrefIndex
        ? ProductCopy::alternativesPanelTargetWithMash(part, QString::number(*_props.target.segmentrefIndex))
        : ProductCopy::alternativesPanelTarget(part);
    if (!_props.target.label.isEmpty())
        subtitle += QStringLiteral("\n") + _props.target.label;
    QLabel* sub = panelText(subtitle, QStringLiteral("alternatives_panel_subtitle"), header);
    sub->setWordWrap(true);
    sub->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    QPalette palette = sub->palette();
    palette.setColor(QPalette::WindowText, QColor(Palette::kSecondaryText));
    sub->setPalette(palette);
    column->addWidget(sub);
    return header;
}

QWidget* AlternativesSidePanel::buildErrorBanner(QWidget* parent) const
{
    auto* banner = new QFrame(parent);
    banner->setObjectName(QStringLiteral("alternatives_panel_error"));
    QColor tint(Palette::kSectionLane);
    tint.setAlphaF(0.15f);
    // The selector by object name limits the style to the banner, so the icon and text inside do
    // not get their own background. HexArgb is needed to carry the 15 % opacity into the style
    // sheet; the plain colour name would drop it.
    banner->setStyleSheet(QStringLiteral("#alternatives_panel_error { background: %1; border-radius: 6px; }")
                              .arg(tint.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(new ThemeIconView(ThemeIcon::warning, Palette::kSectionLane, kHeaderIconSize, banner), 0, Qt::AlignTop);
    QLabel* text = panelText(*_props.error, QStringLiteral("alternatives_panel_error_text"), banner);
    text->setWordWrap(true);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, QColor(Palette::kSectionLane).lighter(150));
    text->setPalette(palette);
    row->addWidget(text, 1);
    return banner;
}

QWidget* AlternativesSidePanel::buildBody(QWidget* parent) const
{
    // Without items a single line stands in for the list: a searching message while loading,
    // otherwise a message that nothing was found. After an error that line is blank, since the
    // banner already explains it. Rows that are present stay visible during a load, with only the
    // header's spinner showing it.
    if (_props.items.isEmpty()) {
        auto* box = new QWidget(parent);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 16, 0, 0);
        QLabel* line = nullptr;
        if (_props.loading)
            line = panelText(QStringLiteral("Searching for alternatives…"), QStringLiteral("alternatives_panel_loading"), box);
        else
            line = panelText(_props.error                  ? QString()
                                 : isVocal(_props.target) ? QStringLiteral("No alternatives for this vocal.")
                                                          : QStringLiteral("No alternatives for this instrumental."),
                             QStringLiteral("alternatives_panel_empty"), box);
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, QColor(Palette::kSecondaryText));
        line->setPalette(palette);
        column->addWidget(line);
        column->addStretch(1);
        return box;
    }
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("alternatives_panel_list"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Ties the list's width to the scroll area, so long texts have to fit the panel, which offers
    // no horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const AlternativeItem& item : _props.items)
        column->addWidget(new AlternativeRow(item, _props.onUse, list));
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    column->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

QWidget* AlternativesSidePanel::buildFooter(QWidget* parent) const
{
    auto* footer = new QWidget(parent);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("alternatives_panel_cancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    row->addWidget(cancel);
    // Retry needs both an error to recover from and a callback to run, so the handler can call its
    // copy unchecked.
    if (_props.error && _props.onRetry) {
        auto* retry = new QPushButton(QStringLiteral("Try again"), footer);
        retry->setObjectName(QStringLiteral("alternatives_panel_retry"));
        connect(retry, &QPushButton::clicked, this, [retry = _props.onRetry] { retry(); });
        row->addWidget(retry);
    }
    return footer;
}

// Hides QWidget's own `close`: the panel stays visible until the owner reacts to the callback, and
// with an empty callback nothing happens.
void AlternativesSidePanel::close() const
{
    if (_props.onClose)
        _props.onClose();
}

void AlternativesSidePanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    // Other keys go to the base class, which passes unhandled ones on to the parent.
    QFrame::keyPressEvent(event);
}

// Accepting the event matters: an ignored press would travel on to the parent, whose scrim closes
// the panel on any press it gets. The press becomes the first sample, the origin for both the drag
// test and the tap.
void AlternativesSidePanel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    _dragging = false;
    _samples.clear();
    _samples.push_back({event->position(), qint64(event->timestamp())});
}

void AlternativesSidePanel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (_samples.empty())
        return;
    const QPointF travel = event->position() - _samples.front().position;
    // A drag begins once the sideways travel reaches the platform's start distance and exceeds the
    // vertical travel. With a distance of 10, a travel of (-12, 4) starts one and (-12, 20) does
    // not. Once begun, it remains a drag until release.
    if (!_dragging && std::abs(travel.x()) >= QApplication::startDragDistance() && std::abs(travel.x()) > std::abs(travel.y()))
        _dragging = true;
    _samples.push_back({event->position(), qint64(event->timestamp())});
}

void AlternativesSidePanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (_samples.empty())
        return;
    // The release counts as a sample too, so holding still before letting go lowers the measured
    // speed.
    _samples.push_back({event->position(), qint64(event->timestamp())});
    const QPointF pressedAt = _samples.front().position;
    if (_dragging) {
        // The speed must be read before the samples are cleared. Movement to the left is negative,
        // so the test below closes for values under the limit; a drag that ends otherwise does
        // nothing and never chooses a row.
        const std::optional<double> velocity = releaseVelocity();
        _samples.clear();
        _dragging = false;
        if (velocity && *velocity < kCloseVelocity)
            close();
        return;
    }
    _samples.clear();
    // Looks up the widget under the point of the press, not of the release, and climbs from a
    // label or other inner widget to the row around it. A press outside the rows finds none and
    // has no effect.
    for (QWidget* hit = childAt(pressedAt.toPoint()); hit && hit != this; hit = hit->parentWidget()) {
        if (auto* row = qobject_cast<AlternativeRow*>(hit)) {
            row->activate();
            // Stops after the row has run, because its callback may have changed the content this
            // loop walks through.
            return;
        }
    }
}

// Gives the horizontal speed in pixels per second over the last stretch of the gesture, so a slow
// start does not weigh on a quick finish. At least one sample must exist. The loop walks back from
// the newest sample to the oldest one still inside the time window.
std::optional<double> AlternativesSidePanel::releaseVelocity() const
{
    const Sample& last = _samples.back();
    const Sample* first = &last;
    for (auto it = _samples.rbegin(); it != _samples.rend(); ++it) {
        if (last.timeMs - it->timeMs > kVelocityWindowMs)
            break;
        first = &*it;
    }
    const qint64 elapsedMs = last.timeMs - first->timeMs;
    // With a lone sample in the window, or equal timestamps, there is no time span to divide by,
    // and the caller treats the missing speed as no swipe.
    if (elapsedMs <= 0)
        return std::nullopt;
    // Moving 30 px to the left in 60 ms gives -30 * 1000 / 60 = -500.
    return (last.position.x() - first->position.x()) * 1000.0 / double(elapsedMs);
}
