/*
 * A push button that holds an icon, a title and a subtitle as child labels and paints its own tile
 * behind them. The button's own text and icon stay unset, so its size comes from the layout and
 * its accessible name is set by hand.
 */
#include "widgets/mix_launcher/opener_option.h"

#include "constants/palette.h"
#include "widgets/elided_label.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kPadding = 12;
constexpr qreal kCornerRadius = 8;
}  // namespace

OpenerOption::OpenerOption(const QString& key, const QIcon& icon, const QString& title, const QString& subtitle,
                           bool elideTitle, QWidget* parent)
    : QPushButton(parent)
    , _title(title)
    , _icon(new QLabel(this))
    , _titleLabel(elideTitle ? new ElidedLabel(title, this) : new QLabel(title, this))
    , _subtitleLabel(new QLabel(subtitle, this))
{
    setObjectName(key);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFlat(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(12);
    _icon->setFixedSize(kIconSize, kIconSize);
    // With a null icon the label stays empty but keeps its 24 pixel box, so the titles of several
    // options still line up.
    if (!icon.isNull())
        _icon->setPixmap(icon.pixmap(kIconSize, kIconSize));
    row->addWidget(_icon, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    _titleLabel->setTextFormat(Qt::PlainText);
    QFont font = _titleLabel->font();
    font.setWeight(QFont::DemiBold);
    _titleLabel->setFont(font);
    if (!elideTitle)
        _titleLabel->setWordWrap(true);
    _subtitleLabel->setTextFormat(Qt::PlainText);
    ThemeRoles::makeCaption(_subtitleLabel);
    text->addWidget(_titleLabel);
    text->addWidget(_subtitleLabel);
    row->addLayout(text, 1);
    // Presses go to the button itself, which owns the click and the pressed look.
    for (QLabel* label : {_icon, _titleLabel, _subtitleLabel})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize OpenerOption::sizeHint() const
{
    return layout()->sizeHint();
}

QSize OpenerOption::minimumSizeHint() const
{
    // A minimum width of 0 lets a narrow sheet shrink the tile, while the height never drops below
    // what the layout needs.
    return QSize(0, layout()->minimumSize().height());
}

// The base class is not called, so the focus and pressed states show only because they are drawn
// here.
void OpenerOption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = QColor::fromRgba(Palette::kAccent);
    painter.setPen(QPen(hasFocus() ? ThemeRoles::accentOnDark() : border, 1.5));
    painter.setBrush(isDown() ? QColor::fromRgba(Palette::kDivider) : QColor::fromRgba(Palette::kSurface));
    // The 1.5 pixel pen is centred on the outline and reaches 0.75 outwards, so an inset of 1
    // keeps the border inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
}
