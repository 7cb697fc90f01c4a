#include "widgets/mix_banners/status_banner_pill.h"

#include "constants/palette.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kIconPx = 18;
constexpr int kSideMargin = 16;
constexpr int kMaxTextWidth = 560;
}  // namespace

StatusBannerPill::StatusBannerPill(const QString& key, QWidget* parent)
    : QFrame(parent)
    , _row(new QHBoxLayout(this))
    , _label(new QLabel(this))
{
    setObjectName(key);
    _row->setContentsMargins(12, 6, 12, 6);
    _row->setSpacing(10);
    _label->setTextFormat(Qt::PlainText);
    _label->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    ThemeRoles::setTextColor(_label, ThemeColors::kPrimaryText);
    _row->addWidget(_label, 1);
    hide();
}

void StatusBannerPill::setContent(std::optional<ThemeIcon> icon, QRgb color, const QString& text, int maxLines)
{
    if (icon == _iconKind && color == _color && text == _text && maxLines == _maxLines && (_icon || !icon))
        return;
    _iconKind = icon;
    _text = text;
    _maxLines = maxLines;
    _color = color;
    delete _icon;
    _icon = nullptr;
    if (icon) {
        _icon = new ThemeIconView(*icon, color, kIconPx, this);
        _row->insertWidget(0, _icon, 0, Qt::AlignVCenter);
    }
    // Measured with the font the style gives the label, so the pill fits its text.
    ensurePolished();
    const QFontMetrics metrics(_label->font());
    const int natural = metrics.horizontalAdvance(text);
    QString shown = text;
    // At most `maxLines` lines: the text is cut with an ellipsis beyond them.
    if (natural > kMaxTextWidth * maxLines)
        shown = metrics.elidedText(text, Qt::ElideRight, kMaxTextWidth * maxLines - metrics.averageCharWidth() * 4);
    _label->setWordWrap(natural > kMaxTextWidth);
    // A little slack: the label's own rendering may round wider than the measure.
    _label->setFixedWidth(std::min(natural + metrics.averageCharWidth() * 2, kMaxTextWidth));
    _label->setText(shown);
    setAccessibleName(text);
    adjustSize();
    update();
}

void StatusBannerPill::placeAt(int top, int width)
{
    _top = top;
    _areaWidth = width;
    ensurePolished();
    setMaximumWidth(std::max(0, width - 2 * kSideMargin));
    _row->invalidate();
    _row->activate();
    fit();
    raise();
}

void StatusBannerPill::fit()
{
    if (!_top)
        return;
    QSize size = _row->totalSizeHint().boundedTo(maximumSize()).expandedTo(_row->totalMinimumSize());
    if (_row->hasHeightForWidth())
        size.setHeight(std::max(size.height(), _row->totalHeightForWidth(size.width())));
    if (size != this->size())
        resize(size);
    const QPoint at((_areaWidth - size.width()) / 2, *_top);
    if (at != pos())
        move(at);
}

bool StatusBannerPill::event(QEvent* event)
{
    const bool handled = QFrame::event(event);
    // The row's wishes changed after the pill was sized: a child's font,
    // style or text. The pill has no layout above it to tell, so it refits.
    if (event->type() == QEvent::LayoutRequest)
        fit();
    return handled;
}

void StatusBannerPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min<qreal>(box.height() / 2, 16);
    QColor fill = QColor::fromRgba(Palette::kSurface);
    QColor tint = QColor::fromRgba(_color);
    tint.setAlphaF(0.18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    painter.setBrush(tint);
    QColor border = QColor::fromRgba(_color);
    border.setAlphaF(0.7);
    painter.setPen(QPen(border, 1));
    painter.drawRoundedRect(box, radius, radius);
}
