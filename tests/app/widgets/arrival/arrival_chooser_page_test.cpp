/*
 * Checks a page of role cards: which are shown at first, how the button reveals and hides the
 * extra one, and which role each card reports. The page calls back with the chosen role, and the
 * fixture appends it to a list so that order and count can be compared at the end.
 */
#include "widgets/arrival/arrival_chooser_page.h"

#include "widgets/arrival/arrival_role_card.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <vector>

namespace {

class ArrivalChooserPageTest : public ::testing::Test {
protected:
    template <typename T = QWidget>
    T* byKey(const char* key)
    {
        return page.findChild<T*>(QString::fromLatin1(key));
    }

    std::vector<ArrivalRole> chosen;
    // Declared after the list its callback appends to, so the page is destroyed first.
    ArrivalChooserPage page{[this](ArrivalRole role) { chosen.push_back(role); }};
};

TEST_F(ArrivalChooserPageTest, OffersMixingHereAndJoiningWithControllingBehindMoreOptions)
{
    page.resize(800, 700);
    page.show();
    // Positions and visibility are read below, so the window has to be on screen and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.objectName(), QStringLiteral("arrival-chooser"));
    EXPECT_EQ(byKey<QLabel>("arrival-title")->text(), QStringLiteral("How will you use Quorbel?"));
    auto* host = byKey<ArrivalRoleCard>("arrival-role-host");
    auto* join = byKey<ArrivalRoleCard>("arrival-role-join");
    auto* remote = byKey<ArrivalRoleCard>("arrival-role-remote");
    auto* more = byKey<QPushButton>("arrival-more");
    ASSERT_TRUE(host && join && remote && more);
    EXPECT_TRUE(host->isHighlighted());
    EXPECT_FALSE(join->isHighlighted());
    EXPECT_LT(host->y(), join->y());
    EXPECT_LT(join->y(), more->y());
    EXPECT_FALSE(remote->isVisible());
    EXPECT_EQ(more->text(), QStringLiteral("Show more options"));

    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_TRUE(remote->isVisible());
    EXPECT_GT(remote->y(), more->y());
    EXPECT_EQ(more->text(), QStringLiteral("Show fewer options"));

    QTest::mouseClick(host, Qt::LeftButton);
    QTest::mouseClick(join, Qt::LeftButton);
    // The third card is chosen with the Space key, so activation by keyboard is covered along with
    // the mouse.
    remote->setFocus();
    QTest::keyClick(remote, Qt::Key_Space);
    EXPECT_EQ(chosen, (std::vector<ArrivalRole>{ArrivalRole::host, ArrivalRole::join, ArrivalRole::remote}));

    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_FALSE(remote->isVisible());
}

TEST_F(ArrivalChooserPageTest, ANewPageStartsWithFewerOptions)
{
    QTest::mouseClick(byKey<QPushButton>("arrival-more"), Qt::LeftButton);
    ASSERT_TRUE(page.showsMore());
    // The first page is still expanded here, so the choice is not shared between pages. Neither
    // page is shown, which would make isVisible false for its children; the state is read through
    // showsMore instead.
    ArrivalChooserPage next{[](ArrivalRole) {}};
    EXPECT_FALSE(next.showsMore());
}

}  // namespace
