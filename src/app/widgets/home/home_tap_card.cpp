/*
 * Builds a card that is itself a button, with a second button nested in its face. The constructor
 * sets up the widgets once and fills them through setContent(), which can be called again to
 * change the card in place. setButton() switches the right end between the chevron and the nested
 * button, whose callback is kept in _onButton.
 */
#include "widgets/home/home_tap_card.h"

#include "constants/palette.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include "widgets/theme/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTapCardIconPx = 28;
constexpr int kTapCardChevronPx = 22;

}  // namespace

HomeTapCard::HomeTapCard(Content content, std::function<void()> onTap, QWidget* parent)
    : LayoutButton(content.key, parent)
    , _onTap(std::move(onTap))
{
    setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 12px; }")
                      .arg(QColor::fromRgba(Palette::kSurface).name()));
    // Undoes the hand cursor set by LayoutButton and takes the card out of the tab order, since a
    // press would do nothing.
    if (!_onTap) {
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    _icon = new ThemeIconView(content.icon, ThemeRoles::accentOnDark().rgba(), kTapCardIconPx, this);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    _title = new QLabel(this);
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    ThemeRoles::makeTitle(_title);
    texts->addWidget(_title);
    _body = wrappedLabel({}, {}, TypeScale::kBodyPx, this);
    ThemeRoles::setTextColor(_body, Palette::kSecondaryText);
    texts->addWidget(_body);
    row->addLayout(texts, 1);
    _chevron = new ThemeIconView(ThemeIcon::chevronRight, Palette::kSecondaryText, kTapCardChevronPx, this);
    _chevron->setVisible(bool(_onTap));
    row->addWidget(_chevron, 0, Qt::AlignVCenter);
    // Must stay ahead of the creation of _button: it makes every existing child ignore the mouse,
    // and the nested button would stop taking presses.
    finishFace();
    // The card's own button takes its presses; the rest of the face lets them through to the card.
    _button = new QPushButton(this);
    ThemeRoles::makeTextButton(_button, Palette::kAccent);
    _button->hide();
    row->addWidget(_button, 0, Qt::AlignVCenter);
    connect(_button, &QPushButton::clicked, this, [this] {
        if (_onButton)
            _onButton();
    });
    connect(this, &QPushButton::clicked, this, [this] {
        if (_onTap)
            _onTap();
    });
    // Comes last because it writes to the labels and the icon made above.
    setContent(content);
}

void HomeTapCard::setContent(const Content& content)
{
    // The object names follow the key, so a new key renames the card and its labels: "a" gives
    // "a-title" and "a-body".
    setObjectName(content.key);
    setAccessibleName(content.title);
    _title->setObjectName(content.key + kTitleSuffix);
    _body->setObjectName(content.key + kBodySuffix);
    _title->setText(content.title);
    _body->setText(content.body);
    // An empty body is hidden so that the title sits centred without a blank line below it.
    _body->setVisible(!content.body.isEmpty());
    _icon->setIcon(content.icon);
}

void HomeTapCard::setButton(std::optional<Button> button)
{
    // Removing the button brings the chevron back only on a card that has a tap action.
    _chevron->setVisible(!button && _onTap);
    _button->setVisible(bool(button));
    if (!button) {
        // Drops the old callback together with whatever it captured.
        _onButton = nullptr;
        return;
    }
    _button->setText(button->text);
    _button->setObjectName(button->key);
    _onButton = std::move(button->onPress);
}
