/*
 * Builds the whole guest card in one constructor: a bar with the close button above a body with
 * the join instructions and one or two QR tiles. Nothing is refreshed afterwards, so the card
 * keeps showing the link, Wi-Fi text and network name it was constructed with. The local helpers
 * make the text labels and the tiles, and take their colours from the fixed card constants instead
 * of the theme.
 */
#include "widgets/guests/guest_card_page.h"

#include "widgets/chip_flow_layout.h"
#include "widgets/guests/join_instructions.h"
#include "widgets/payload_qr.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The card is printed: dark text on white, whatever the application's theme.
constexpr QRgb kCardPaper = 0xFFFFFFFF;
constexpr QRgb kCardInk = 0xFF1A1A1A;
constexpr QRgb kCardMutedInk = 0xFF555555;
constexpr int kCardGap = 32;

QLabel* cardText(const QString& text, int pixelSize, bool bold, QRgb color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The network name passes through here as a caption. With Qt's automatic format detection, a
    // name that looks like HTML would be rendered as markup instead of being shown as it is.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    QFont font = TypeScale::appFont(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    ThemeRoles::setTextColor(label, color);
    return label;
}

// One code on the card: an optional title over the QR, an optional caption under it.
QWidget* cardQr(const QString& key, const QString& payload, const QString& title, const QString& caption, int side,
                QWidget* parent)
{
    auto* card = new QWidget(parent);
    card->setObjectName(key);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!title.isEmpty())
        column->addWidget(cardText(title, TypeScale::kTitlePx, true, kCardInk, card));
    column->addWidget(new PayloadQr(payload, side, card), 0, Qt::AlignHCenter);
    if (!caption.isEmpty())
        column->addWidget(cardText(caption, TypeScale::kBodyPx, false, kCardMutedInk, card));
    // The fixed width makes a long title or caption wrap instead of stretching the tile. With a
    // side of 200 the tile is 240 pixels wide plus the QR frame on both sides.
    card->setFixedWidth(side + 2 * PayloadQr::kFramePx + 40);
    return card;
}

}  // namespace

GuestCardPage::GuestCardPage(QString joinLink, std::optional<QString> wifiPayload, QString networkName, int qrSidePx,
                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kPageKey);
    // The close button calls QWidget::close(), which by itself only hides a widget. This attribute
    // turns closing into deletion, so a pointer kept to the page is dangling after that.
    setAttribute(Qt::WA_DeleteOnClose);
    ThemeRoles::setBackground(this, kCardPaper);

    auto* bar = new QWidget(this);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    auto* close = new QToolButton(bar);
    close->setObjectName(kCloseKey);
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setIcon(themeIcon(ThemeIcon::close, QColor::fromRgba(kCardInk)));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    barRow->addWidget(close);
    QLabel* barTitle = cardText(QStringLiteral("Guest card"), TypeScale::kTitlePx, true, kCardInk, bar);
    // cardText() centres its text, so the bar's title has to be moved back to the left, next to
    // the button.
    barTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    barRow->addWidget(barTitle, 1);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(32, 16, 32, 32);
    column->setSpacing(16);
    column->addWidget(cardText(QStringLiteral("Join the mix"), TypeScale::kTitlePx + 10, true, kCardInk, body));
    column->addWidget(new JoinInstructions(networkName, {TypeScale::kBodyPx, kCardMutedInk}, false, body));

    auto* codes = new QWidget(body);
    auto* flow = new ChipFlowLayout(codes, kCardGap);
    // The join code gets a title of its own only beside the Wi-Fi code, where the two must be told
    // apart. Alone, it is already covered by the heading above.
    const bool withWifi = wifiPayload.has_value();
    if (withWifi)
        flow->addWidget(cardQr(kWifiQrKey, *wifiPayload, QStringLiteral("Join the Wi-Fi"), networkName, qrSidePx, codes));
    flow->addWidget(cardQr(kJoinQrKey, joinLink, withWifi ? QStringLiteral("Join the mix") : QString(), QString(),
                           qrSidePx, codes));
    column->addWidget(codes, 0, Qt::AlignHCenter);
    column->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar);
    page->addWidget(body, 1);
}
