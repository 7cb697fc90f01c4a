/*
 * Checks that a Mix start blocks further starts until it ends, and that a button follows its
 * playlist's song count. HeldStarter stands in for the real starter and keeps a start pending, so
 * a test can act in the middle of it and then end it by emitting finish. The starter is shared by
 * all buttons, which is why the helper installs it on construction and clears it on destruction.
 */
#include "widgets/playlists/playlist_mix_button.h"

#include "support/task_runner.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A starter whose starts run until `finish` fires, counting them.
class HeldStarter final : public QObject {
    Q_OBJECT

public:
    HeldStarter()
    {
        PlaylistMixButton::setStarter([this](QWidget*, QString label, std::optional<qint64>, QStringList) -> QCoro::Task<void> {
            // The label is recorded before the first suspension, so a test can read it right after
            // the click.
            starts.append(label);
            co_await qCoro(this, &HeldStarter::finish);
        });
    }
    // The lambda holds this object's address, so it must not stay installed once the object is
    // gone.
    ~HeldStarter() override { PlaylistMixButton::setStarter({}); }

    QStringList starts;

signals:
    void finish();
};

TEST(PlaylistMixButtonTest, OneStartRunsAtATimeWhicheverMixWasPressed)
{
    // Declared before the page so that it is destroyed after the buttons.
    HeldStarter starter;
    QWidget page;
    auto* row = new PlaylistMixButton(QStringLiteral("mix-a"), {QStringLiteral("A")}, QStringLiteral("A"), {}, &page);
    auto* other = new PlaylistMixButton(QStringLiteral("mix-b"), {QStringLiteral("B")}, QStringLiteral("B"), {}, &page);
    page.show();

    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_TRUE(row->busy());
    EXPECT_FALSE(row->isEnabled());
    // Three more attempts while A is pending: the same button, another button, and the static
    // entry that needs no button.
    QTest::mouseClick(row, Qt::LeftButton);
    QTest::mouseClick(other, Qt::LeftButton);
    PlaylistMixButton::start(&page, QStringLiteral("painted row"), std::nullopt, {QStringLiteral("C")});
    EXPECT_EQ(starter.starts, QStringList{QStringLiteral("A")}) << "a double click or another Mix starts nothing more";

    emit starter.finish();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !PlaylistMixButton::starting(); }));
    EXPECT_TRUE(row->isEnabled());
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(starter.starts, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    emit starter.finish();
    // The second start must end as well, or it would still be waiting on a signal of the starter
    // when that is destroyed.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !PlaylistMixButton::starting(); }));
}

TEST(PlaylistMixButtonTest, AnEmptyPlaylistCannotStart)
{
    HeldStarter starter;
    PlaylistMixButton button(QStringLiteral("mix-a"), {QStringLiteral("A")}, QStringLiteral("A"), QStringLiteral("Mix A"), nullptr);
    button.setCount(0);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.toolTip(), "No songs on this playlist yet");
    // A count above zero brings back the tooltip given to the constructor, which the empty state
    // had replaced.
    button.setCount(3);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.toolTip(), "Mix A");
}

}  // namespace

#include "playlist_mix_button_test.moc"
