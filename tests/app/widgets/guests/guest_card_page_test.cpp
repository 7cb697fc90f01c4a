/*
 * Builds the guest card page with and without a Wi-Fi payload, then finds its cards by key to
 * compare their order and label texts. With a payload the Wi-Fi card sits left of the join card
 * and both carry labels; with none there is no Wi-Fi card and the join card has no label.
 */
#include "widgets/guests/guest_card_page.h"
#include "widgets/payload_qr.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

QStringList cardLabels(const QWidget& card)
{
    QStringList texts;
    for (const QLabel* label : card.findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

TEST(GuestCardPageTest, TheWifiCardComesFirstAndTitlesTheJoinCardOnlyWhenThereIsOne)
{
    const QString link = QStringLiteral("https://example.com/join#s=x&h=y");
    GuestCardPage withWifi(link, QStringLiteral("WIFI:T:nopass;S:Cafe;P:;;"), QStringLiteral("Cafe"));
    withWifi.resize(900, 700);
    // Shown first, so the layout has placed the cards before their x positions are compared.
    withWifi.show();
    QWidget* wifi = withWifi.findChild<QWidget*>(GuestCardPage::kWifiQrKey);
    QWidget* join = withWifi.findChild<QWidget*>(GuestCardPage::kJoinQrKey);
    ASSERT_NE(wifi, nullptr);
    ASSERT_NE(join, nullptr);
    EXPECT_LT(wifi->x(), join->x());
    EXPECT_EQ(cardLabels(*wifi), (QStringList{QStringLiteral("Join the Wi-Fi"), QStringLiteral("Cafe")}));
    EXPECT_EQ(cardLabels(*join), QStringList{QStringLiteral("Join the mix")});
    EXPECT_EQ(join->findChild<PayloadQr*>()->payload(), link);

    GuestCardPage joinOnly(link, std::nullopt, QString());
    EXPECT_EQ(joinOnly.findChild<QWidget*>(GuestCardPage::kWifiQrKey), nullptr);
    ASSERT_NE(joinOnly.findChild<QWidget*>(GuestCardPage::kJoinQrKey), nullptr);
    EXPECT_TRUE(cardLabels(*joinOnly.findChild<QWidget*>(GuestCardPage::kJoinQrKey)).isEmpty());
}

}  // namespace
