/*
 * Drives the saved-mix panel through real mouse and key events and checks what it paints and which
 * actions it calls. The fixture puts an overlay host and the panel on one page, and the panel's
 * callbacks write short strings such as "load:Gym" into a shared list that the tests compare. Row
 * contents are painted parts rather than child widgets, so they are looked up by key and clicked
 * by position. Dialogs opened by the panel are fetched from the overlay. New inputs go to the same
 * panel, which shows what survives an update.
 */
#include "widgets/saved_mixes/mix_library_panel.h"

#include "platform/virtual_clock.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/saved_mixes/mix_name_dialogs.h"
#include "widgets/saved_mixes/mix_switcher_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The name fills the first two fields. Age and part count stay empty when unknown, which is not
// the same as a count of 0: that one is shown.
SavedMix savedMix(const QString& name, std::optional<QDateTime> updatedAt = std::nullopt, std::optional<qint64> parts = std::nullopt,
                  const QString& theme = {})
{
    return SavedMix{name, name, updatedAt, theme, parts};
}

class MixLibraryPanelTest : public ::testing::Test {
protected:
    // The page must be exposed before a test starts, because the clicks are aimed at positions in
    // a window that is on screen.
    void SetUp() override
    {
        page.resize(900, 700);
        overlay = new OverlayHost(&page, clock);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    // Each action appends its kind and names to the call list, so one comparison checks which
    // actions ran, with what arguments and in what order.
    MixLibraryPanel* makePanel(MixLibraryPanel::Inputs inputs)
    {
        MixLibraryPanel::Actions actions{
            .onNewMix = [this](const QString& name) { calls << "new:" + name; },
            .onLoad = [this](const QString& name) { calls << "load:" + name; },
            .onRename = [this](const QString& name, const QString& newName) { calls << "rename:" + name + ">" + newName; },
            .onDelete = [this](const QString& name) { calls << "delete:" + name; },
            .onDuplicate = [this](const QString& name) { calls << "duplicate:" + name; },
        };
        panel = new MixLibraryPanel(std::move(inputs), std::move(actions), clock, &page);
        panel->resize(600, 500);
        panel->show();
        return panel;
    }
    template <typename T = QWidget>
    [[nodiscard]] T* find(const QString& key) const
    {
        return page.findChild<T*>(key);
    }
    // Counts back from the virtual clock that the panel also gets, so the age texts do not depend
    // on how long the test takes.
    [[nodiscard]] QDateTime minutesAgo(qint64 minutes) const { return QDateTime::fromMSecsSinceEpoch(clock.wallMs() - minutes * 60'000); }
    void click(const QString& key) { QTest::mouseClick(find<QAbstractButton>(key), Qt::LeftButton); }
    // Whether a row of the list paints the part under `key`.
    [[nodiscard]] bool shows(const QString& key) const { return panel->part(key).has_value(); }
    // Gives an empty string for a part that is not painted; use shows() where absent and empty
    // must be told apart.
    [[nodiscard]] QString textOf(const QString& key) const { return panel->part(key) ? panel->part(key)->text : QString(); }
    // A click on the painted part under `key`.
    void clickPart(const QString& key)
    {
        // The part has no widget of its own, so the click goes to the list's viewport at the
        // centre of the painted rectangle. A failed assertion here leaves only this helper, not
        // the calling test.
        const std::optional<SavedMixDelegate::Part> part = panel->part(key);
        ASSERT_TRUE(part.has_value()) << key.toStdString();
        QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, part->rect.center());
    }

    // Declared before the page so that it is destroyed after it: the widgets on the page were
    // handed this clock.
    VirtualClock clock;
    QWidget page;
    OverlayHost* overlay = nullptr;
    MixLibraryPanel* panel = nullptr;
    QStringList calls;
};

TEST_F(MixLibraryPanelTest, RowsShowAgePartsAndThemeAndTheOpenMixCanBeNeitherDeletedNorOpened)
{
    // The third age is 3 * 24 * 60 = 4320 minutes, shown as "3 d ago". Counts of 1 and 0 cover the
    // singular and a known zero, while the second mix has no details at all.
    makePanel({QStringLiteral("Friday"),
               {savedMix(QStringLiteral("Friday"), minutesAgo(5), 1, QStringLiteral("rainy day")), savedMix(QStringLiteral("Gym")),
                savedMix(QStringLiteral("Old"), minutesAgo(3 * 24 * 60), 0)},
               QStringLiteral("Mix 1")});
    EXPECT_EQ(find<QLabel>(MixLibraryPanel::kCurrentMixKey)->text(), "Current: Friday");
    EXPECT_EQ(textOf(QStringLiteral("subtitle-Friday")), "5 min ago · 1 part · rainy day");
    EXPECT_FALSE(shows(QStringLiteral("subtitle-Gym"))) << "nothing known, no subtitle line";
    EXPECT_EQ(textOf(QStringLiteral("subtitle-Old")), "3 d ago · 0 parts");

    EXPECT_TRUE(shows(QStringLiteral("open-chip-Friday")));
    EXPECT_FALSE(shows(QStringLiteral("open-chip-Gym")));
    for (const QString& key : {QStringLiteral("rename-Friday"), QStringLiteral("duplicate-Friday"), QStringLiteral("delete-Gym"),
                               QStringLiteral("load-Gym")})
        EXPECT_TRUE(shows(key)) << key.toStdString();
    EXPECT_FALSE(shows(QStringLiteral("delete-Friday")));
    EXPECT_FALSE(shows(QStringLiteral("load-Friday")));

    clickPart(QStringLiteral("duplicate-Friday"));
    clickPart(QStringLiteral("load-Gym"));
    EXPECT_EQ(calls, (QStringList{"duplicate:Friday", "load:Gym"}));

    // With no open mix and no saved ones, the same panel must drop its rows and hide the heading
    // and the rename button.
    panel->setInputs({std::nullopt, {}, QStringLiteral("Mix 1")});
    EXPECT_EQ(find<QLabel>(MixLibraryPanel::kCurrentMixKey)->text(), "No mix loaded");
    EXPECT_FALSE(find(MixLibraryPanel::kRenameCurrentKey)->isVisible());
    EXPECT_FALSE(find(MixLibraryPanel::kSavedHeadingKey)->isVisible());
    EXPECT_FALSE(shows(QStringLiteral("saved-Gym")));
}

TEST_F(MixLibraryPanelTest, RenameCallsOnlyForANewNonEmptyName)
{
    makePanel({QStringLiteral("Friday"), {savedMix(QStringLiteral("Friday"))}, QStringLiteral("Mix 1")});
    struct Case {
        const char* name;
        QString typed;
        bool enter;
        QStringList calls;
    };
    // Names are trimmed before they are compared: "  Friday  " becomes the current name and "   "
    // becomes empty, so neither leads to a call, while " Saturday " arrives without its spaces.
    // Both ways to confirm are used, and the dialog closes in each case.
    const Case cases[] = {
        {"the same name with spaces around it", QStringLiteral("  Friday  "), false, {}},
        {"an empty name", QStringLiteral("   "), true, {}},
        {"a new name by Enter", QStringLiteral(" Saturday "), true, {"rename:Friday>Saturday"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One panel and one call list serve all cases, so an earlier round's calls must not leak
        // into the next comparison.
        calls.clear();
        click(MixLibraryPanel::kRenameCurrentKey);
        OverlayDialog* dialog = overlay->topDialog();
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>(MixNameDialogs::kRenameField);
        EXPECT_EQ(field->text(), "Friday");
        field->setText(c.typed);
        if (c.enter)
            QTest::keyClick(field, Qt::Key_Return);
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>(MixNameDialogs::kRenameConfirm), Qt::LeftButton);
        EXPECT_TRUE(dialog->isClosed());
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(MixLibraryPanelTest, DeleteAsksFirstAndShowsTheNameAsTyped)
{
    // As rich text this name would show a bold x without its tags. The plain text format keeps the
    // characters visible in the question.
    const QString name = QStringLiteral("<b>x</b>");
    makePanel({QStringLiteral("Friday"), {savedMix(name)}, QStringLiteral("Mix 1")});
    clickPart(QStringLiteral("delete-") + name);
    OverlayDialog* dialog = overlay->topDialog();
    ASSERT_NE(dialog, nullptr);
    auto* text = dialog->findChild<QLabel*>(MixNameDialogs::kDeleteText);
    EXPECT_EQ(text->text(), "Delete \"<b>x</b>\"? This can't be undone.");
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    QTest::mouseClick(dialog->findChild<QPushButton*>(MixNameDialogs::kDeleteCancel), Qt::LeftButton);
    EXPECT_TRUE(calls.isEmpty());

    // Asks again for the same row, since the cancelled round must have left the mix in place and
    // called nothing.
    clickPart(QStringLiteral("delete-") + name);
    QTest::mouseClick(overlay->topDialog()->findChild<QPushButton*>(MixNameDialogs::kDeleteConfirm), Qt::LeftButton);
    EXPECT_EQ(calls, QStringList{"delete:" + name});
}

TEST_F(MixLibraryPanelTest, ATypedNameSurvivesANewSuggestionUntilNewMixIsPressed)
{
    makePanel({std::nullopt, {}, QStringLiteral("Mix 1")});
    auto* field = find<QLineEdit>(MixLibraryPanel::kNameFieldKey);
    EXPECT_EQ(field->text(), "Mix 1");
    EXPECT_EQ(field->width(), MixLibraryPanel::kNameFieldWidth);
    // The field has not been touched yet, so it follows the suggestion from "Mix 1" to "Mix 2".
    panel->setInputs({std::nullopt, {}, QStringLiteral("Mix 2")});
    EXPECT_EQ(field->text(), "Mix 2");

    field->clear();
    // Typed with key events, because QLineEdit emits textEdited for user input but not for clear()
    // or setText(). From here on a new suggestion must leave the text alone, spaces included.
    QTest::keyClicks(field, QStringLiteral(" Party "));
    panel->setInputs({std::nullopt, {}, QStringLiteral("Mix 3")});
    EXPECT_EQ(field->text(), " Party ");
    click(MixLibraryPanel::kNewMixKey);
    EXPECT_EQ(calls, QStringList{"new:Party"});
    // The press sent the trimmed name and ended the protection of the typed text, so suggestions
    // reach the field again.
    panel->setInputs({std::nullopt, {}, QStringLiteral("Mix 4")});
    EXPECT_EQ(field->text(), "Mix 4");

    // An emptied field still starts a new mix, with an empty name; renaming, by contrast, drops an
    // empty name.
    field->clear();
    QTest::keyClick(field, Qt::Key_Backspace);
    click(MixLibraryPanel::kNewMixKey);
    EXPECT_EQ(calls.last(), "new:");
}

TEST_F(MixLibraryPanelTest, TheSwitcherSheetHoldsHandleTitleAndPanel)
{
    // Built without a parent because the sheet takes the panel in; the ancestor check below proves
    // that its list ends up inside the dialog. The actions are empty, as nothing is pressed.
    auto* sheetPanel = new MixLibraryPanel({std::nullopt, {savedMix(QStringLiteral("Gym"))}, QStringLiteral("Mix 1")}, {}, clock);
    OverlayDialog* dialog = MixSwitcherSheet::show(*overlay, sheetPanel);
    ASSERT_TRUE(dialog->sheetHeightShare().has_value());
    EXPECT_EQ(dialog->objectName(), MixSwitcherSheet::kSheetKey);
    EXPECT_EQ(dialog->findChild<QWidget*>(MixSwitcherSheet::kHandleKey)->size(),
              QSize(MixSwitcherSheet::kHandleWidth, MixSwitcherSheet::kHandleHeight));
    EXPECT_EQ(dialog->findChild<QLabel*>(MixSwitcherSheet::kTitleKey)->text(), "Mixes");
    EXPECT_TRUE(dialog->isAncestorOf(sheetPanel->list()));
    EXPECT_TRUE(sheetPanel->part(QStringLiteral("saved-Gym")).has_value());
    // The dialog's top plus its height must meet the page's lower edge, so it sits flush with the
    // bottom.
    EXPECT_EQ(dialog->y() + dialog->height(), page.height()) << "a bottom sheet";
}

}  // namespace
