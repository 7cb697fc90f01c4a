/*
 * Draws a role choice as one large button. Child labels and icons supply the content and let mouse
 * events through to the card, while paintEvent draws only the background, border and focus ring
 * beneath them. Clicks, keyboard focus and the pressed state come from QAbstractButton.
 */
#include "widgets/arrival/arrival_role_card.h"

#include "constants/palette.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kCardRadius = 12;
constexpr int kChevronSide = 20;

// Makes a wrapping text line for the card. It shows markup characters literally, and it ignores
// the mouse so that a click on the words still reaches the button.
QLabel* cardLine(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TypeScale::appFont(pixelSize));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

ArrivalRoleCard::ArrivalRoleCard(ThemeIcon icon, const QString& title, const QString& explanation, bool highlighted,
                                 QWidget* parent)
    : QAbstractButton(parent)
    , _highlighted(highlighted)
{
    // paintEvent does not draw this text; the title label below shows it. The accessible name and
    // description give assistive tools the whole choice on the one focusable widget.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(explanation);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* iconView = new ThemeIconView(icon, highlighted ? Palette::kAccent : ThemeColors::kPrimaryText, kIconSide, this);
    iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* titleLabel = cardLine(title, TypeScale::kBodyPx + 2, this);
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    auto* explanationLabel = cardLine(explanation, TypeScale::kCaptionPx + 1, this);
    ThemeRoles::setTextColor(explanationLabel, Palette::kSecondaryText);
    auto* chevron = new ThemeIconView(ThemeIcon::chevronRight, Palette::kSecondaryText, kChevronSide, this);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(explanationLabel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(14);
    row->addWidget(iconView, 0, Qt::AlignTop);
    // Only the texts stretch, which keeps the chevron at the right edge however short they are.
    row->addLayout(texts, 1);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

void ArrivalRoleCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = _highlighted ? 1.5 : 1.0;
    // A pen is centred on its path, so the card is inset by half the border to keep the stroke
    // inside the widget. With a border of 1.5 a card 100 wide becomes a path 98.5 wide, and the
    // stroke reaches exactly from 0 to 100.
    const QRectF card = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QColor fill = QColor::fromRgba(Palette::kSurface);
    QColor edge = QColor::fromRgba(Palette::kDivider);
    if (_highlighted) {
        QColor tint = QColor::fromRgba(Palette::kAccent);
        tint.setAlphaF(0.12f);
        // The tint is only 12 % opaque, so the solid surface is painted first; otherwise whatever
        // lies behind the card would show through. The tint then goes on top in the common drawing
        // step below.
        painter.setBrush(fill);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(card, kCardRadius, kCardRadius);
        fill = tint;
        edge = QColor::fromRgba(Palette::kAccent);
    }
    // Pressed wins over hovered, with 25 % against 12 % lighter. On a highlighted card this
    // lightens the tint, not the surface under it.
    if (isDown() || underMouse())
        fill = fill.lighter(isDown() ? 125 : 112);
    painter.setBrush(fill);
    painter.setPen(QPen(edge, border));
    painter.drawRoundedRect(card, kCardRadius, kCardRadius);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(Palette::kAccent), 2, Qt::DotLine));
        // The ring lies 3 pixels inside the edge and its radius shrinks by the same 3, from 12 to
        // 9, so both curves run parallel at the corners.
        painter.drawRoundedRect(card.adjusted(3, 3, -3, -3), kCardRadius - 3, kCardRadius - 3);
    }
}
