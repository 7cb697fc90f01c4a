#include "widgets/home/home_tap_card.h"

#include "constants/palette.h"
#include "widgets/theme/rounded_surface.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconPx = 28;
constexpr int kChevronPx = 20;
constexpr qreal kCornerRadius = 12;

}  // namespace

HomeTapCard::HomeTapCard(Content content, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , _onTap(std::move(onTap))
{
    if (_onTap)
        setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(14);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    _title = new QLabel(this);
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    QFont bold = TypeScale::appFont(TypeScale::kBodyPx + 1);
    bold.setBold(true);
    _title->setFont(bold);
    _body = new QLabel(this);
    _body->setTextFormat(Qt::PlainText);
    _body->setWordWrap(true);
    _body->setFont(TypeScale::appFont(TypeScale::kBodyPx));
    ThemeRoles::setTextColor(_body, Palette::kSecondaryText);
    texts->addWidget(_title);
    texts->addWidget(_body);
    _chevron = new ThemeIconView(ThemeIcon::chevronRight, Palette::kSecondaryText, kChevronPx, this);
    _chevron->setVisible(bool(_onTap));
    _button = new QPushButton(this);
    ThemeRoles::makeTextButton(_button, Palette::kAccent);
    _button->hide();
    connect(_button, &QPushButton::clicked, this, [this] {
        if (_onButton)
            _onButton();
    });
    _iconSlot = new QWidget(this);
    _iconSlot->setFixedSize(kIconPx, kIconPx);
    auto* slot = new QVBoxLayout(_iconSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_iconSlot, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(_chevron, 0, Qt::AlignVCenter);
    row->addWidget(_button, 0, Qt::AlignVCenter);
    setContent(std::move(content));
}

void HomeTapCard::setContent(Content content)
{
    setObjectName(content.key);
    _title->setObjectName(content.key + kTitleSuffix);
    _body->setObjectName(content.key + kBodySuffix);
    _title->setText(content.title);
    _body->setText(content.body);
    _body->setVisible(!content.body.isEmpty());
    if (!_icon || _iconKind != content.icon) {
        delete _icon;
        _iconKind = content.icon;
        _icon = new ThemeIconView(content.icon, Palette::kAccent, kIconPx, _iconSlot);
        _iconSlot->layout()->addWidget(_icon);
    }
}

void HomeTapCard::setButton(std::optional<Button> button)
{
    _chevron->setVisible(!button && _onTap);
    _button->setVisible(bool(button));
    if (!button) {
        _onButton = nullptr;
        return;
    }
    _button->setText(button->text);
    _button->setObjectName(button->key);
    _onButton = std::move(button->onPress);
}

void HomeTapCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
        _onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void HomeTapCard::paintEvent(QPaintEvent*)
{
    paintRoundedSurface(this, Palette::kSurface, kCornerRadius);
}
