/*
 * A row of icon, message and two buttons whose colours depend on the connection. showMessage()
 * sets the text and calls applyLook() only when the look has to change; the buttons just emit
 * signals, so hiding the banner is left to its owner.
 */
#include "widgets/requests/request_transient_error_banner.h"

#include "constants/palette.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kBannerIconSide = 20;
constexpr int kBannerTextLines = 2;

}  // namespace

RequestTransientErrorBanner::RequestTransientErrorBanner(QWidget* parent)
    : QFrame(parent)
    , _text(new QLabel(this))
    , _iconSlot(new QWidget(this))
{
    setObjectName(kKey);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(10);
    _iconSlot->setFixedSize(kBannerIconSide, kBannerIconSide);
    auto* slotLayout = new QHBoxLayout(_iconSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_iconSlot, 0, Qt::AlignVCenter);

    _text->setObjectName(kTextName);
    _text->setTextFormat(Qt::PlainText);
    _text->setWordWrap(true);
    // Caps the label at two lines plus 2 px, so a long message is cut off instead of stretching
    // the page: a line spacing of 16 gives 34 px.
    _text->setMaximumHeight(_text->fontMetrics().lineSpacing() * kBannerTextLines + 2);
    row->addWidget(_text, 1);

    auto* retry = new QPushButton(QStringLiteral("Try again"), this);
    retry->setObjectName(kRetryKey);
    ThemeRoles::makeTextButton(retry, Palette::kAccent);
    connect(retry, &QPushButton::clicked, this, &RequestTransientErrorBanner::retryPressed);
    row->addWidget(retry);

    auto* dismiss = new QToolButton(this);
    dismiss->setObjectName(kDismissKey);
    dismiss->setToolTip(QStringLiteral("Dismiss"));
    dismiss->setAccessibleName(QStringLiteral("Dismiss"));
    dismiss->setIcon(themeIcon(ThemeIcon::close, QColor::fromRgba(Palette::kSecondaryText)));
    dismiss->setAutoRaise(true);
    connect(dismiss, &QToolButton::clicked, this, &RequestTransientErrorBanner::dismissPressed);
    row->addWidget(dismiss);
    // Comes last because applyLook() puts the icon into the slot's layout, which has to exist by
    // then.
    applyLook();
}

void RequestTransientErrorBanner::showMessage(const QString& text, bool connected)
{
    _text->setText(text);
    // Repeated messages with the same connection state keep the existing style sheet and icon.
    if (connected != _connected || !_lookApplied) {
        _connected = connected;
        applyLook();
    }
    setVisible(true);
}

QString RequestTransientErrorBanner::text() const
{
    return _text->text();
}

void RequestTransientErrorBanner::applyLook()
{
    _lookApplied = true;
    const QRgb tone = _connected ? Palette::kWarning : Palette::kFailure;
    QColor fill = QColor::fromRgba(tone);
    fill.setAlphaF(0.14);
    // The selector names this class, so the background and border do not spread to the label and
    // buttons inside.
    setStyleSheet(QStringLiteral("RequestTransientErrorBanner { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(fill.name(QColor::HexArgb), QColor::fromRgba(tone).name()));
    // The icon is replaced, not recoloured. Deleting the old one also takes it out of the slot's
    // layout; on the first call the pointer is null, which delete accepts.
    delete _icon;
    // A sync problem while the link is up; offline while it is not.
    _icon = new ThemeIconView(_connected ? ThemeIcon::warning : ThemeIcon::error, tone, kBannerIconSide, _iconSlot);
    _icon->setObjectName(kIconKey);
    _iconSlot->layout()->addWidget(_icon);
}
