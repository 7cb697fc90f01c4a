/*
 * Checks that the library's filter chips and the filter store stay in step. Presses go through
 * chips, menus or sheets and are checked in the store as "axis:value" tokens; tokens set in the
 * store are checked on the chips. Sheets open in an overlay host on the same page and keep their
 * choices to themselves until applied. Changes to which chips exist reach the row through the
 * event loop, so tests process events before looking.
 */
#include "widgets/library/browse_chip_row.h"

#include "state/library/library_filter_store.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Puts the row and the overlay host on one page. The row's callback, which asks for a field's
// counts, only records the field in `wanted`, so no counts ever arrive.
class BrowseChipRowTest : public ::testing::Test {
protected:
    BrowseChipRowTest()
    {
        page.resize(900, 700);
        host = new OverlayHost(&page);
        row = new BrowseChipRow(&filters, nullptr, [this](const QString& field) { wanted.append(field); }, &page);
        row->setGeometry(0, 0, 900, 42);
        // Lifts the host above the row, which was created after it and would otherwise cover it.
        host->raise();
        page.show();
    }

    // The chips shown, left to right, as their keys: the scrolling part, then the end that stays in view.
    std::string visibleChips() const
    {
        QCoreApplication::processEvents();
        QStringList keys;
        for (QWidget* part : {row->widget(), row->trailing()}) {
            // Positions are only right once the layout has run, and sorting below depends on them.
            part->layout()->activate();
            QList<std::pair<int, QString>> placed;
            for (QToolButton* chip : part->findChildren<QToolButton*>()) {
                // Measured against the part the chip sits in, so positions compare only within one
                // part; the outer loop keeps the two parts in order.
                if (chip->isVisibleTo(&page))
                    placed.append({chip->mapTo(part, QPoint()).x(), chip->objectName()});
            }
            std::sort(placed.begin(), placed.end());
            for (const auto& [x, key] : placed)
                keys.append(key);
        }
        return keys.join(u' ').toStdString();
    }

    QAction* option(const QString& menu, const QString& key) const
    {
        // Looks for the option inside its menu. Triggering the action works without opening the
        // menu.
        return row->findChild<QMenu*>(menu)->findChild<QAction*>(key);
    }

    QToolButton* chip(const QString& id) const { return row->findChild<QToolButton*>(QStringLiteral("library_filter_chip_") + id); }

    QWidget page;
    OverlayHost* host = nullptr;
    LibraryFilterStore filters;
    BrowseChipRow* row = nullptr;
    QStringList wanted;
};

TEST_F(BrowseChipRowTest, NineChipsUntilATokenAddsClearAndUnknownAxesShowAsLegacyChips)
{
    const std::string nine = "library_filter_chip_genre library_filter_chip_bpm library_filter_chip_vocals "
                             "library_filter_chip_energy library_filter_chip_mood library_filter_chip_danceability "
                             "library_filter_chip_duration library_filter_chip_key library_filter_chip_more";
    EXPECT_EQ(visibleChips(), nine);

    // No built-in chip covers the tempo axis, so the token gets a chip of its own that shows the
    // value as well.
    filters.toggleFilter(QStringLiteral("tempo:fast"));
    QCoreApplication::processEvents();
    QToolButton* legacy = chip(QStringLiteral("tempo"));
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->text().toStdString(), "Tempo: fast");
    EXPECT_TRUE(legacy->isChecked());
    EXPECT_NE(row->findChild<QWidget*>(QStringLiteral("library_filter_chip_tempo_legacy_tooltip")), nullptr);
    // The extra chip follows the nine, and the clear chip comes last.
    EXPECT_EQ(visibleChips(), nine + " library_filter_chip_tempo library_filter_clear_chip");

    // A press on such a chip removes its token. With no token left, the clear chip goes too.
    legacy->click();
    EXPECT_TRUE(filters.active().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleChips(), nine);
}

TEST_F(BrowseChipRowTest, MenusWriteTheirAxisAndLabelsFollowTheStore)
{
    // A token without a value: it is in the store, but the chip must look unused.
    filters.toggleFilter(QStringLiteral("energy"));
    EXPECT_EQ(chip(QStringLiteral("energy"))->text().toStdString(), "Energy");
    EXPECT_FALSE(chip(QStringLiteral("energy"))->isChecked()) << "a bare token selects nothing";
    option(QStringLiteral("library_filter_chip_energy_menu"), QStringLiteral("library_filter_energy_option_low"))->trigger();
    // The exact list shows that choosing a value also replaced the bare "energy" token.
    EXPECT_EQ(filters.active(), QStringList{QStringLiteral("energy:low")});
    option(QStringLiteral("library_filter_chip_energy_menu"), QStringLiteral("library_filter_energy_option_high"))->trigger();
    // Energy takes several values, so low and high together give a count of 2.
    EXPECT_EQ(chip(QStringLiteral("energy"))->text().toStdString(), "Energy (2)");

    option(QStringLiteral("library_filter_chip_vocals_menu"), QStringLiteral("library_filter_vocals_option_has"))->trigger();
    // Vocals is a single choice: the chip takes the chosen option's label instead of a count, and
    // "all" stands for no token.
    EXPECT_EQ(chip(QStringLiteral("vocals"))->text().toStdString(), "Has vocals");
    option(QStringLiteral("library_filter_chip_vocals_menu"), QStringLiteral("library_filter_vocals_option_all"))->trigger();
    EXPECT_TRUE(filters.valuesForAxis(QStringLiteral("vocals")).isEmpty());

    option(QStringLiteral("library_filter_chip_more_menu"), QStringLiteral("library_filter_more_option_hidden_show"))->trigger();
    // The count covers the options inside the menu; showing hidden songs is one of them.
    EXPECT_EQ(chip(QStringLiteral("more"))->text().toStdString(), "More (1)");
    EXPECT_TRUE(filters.isActive(QStringLiteral("hidden:show")));

    filters.setSearchText(QStringLiteral("abba"));
    row->findChild<QToolButton*>(QStringLiteral("library_filter_clear_chip"))->click();
    EXPECT_TRUE(filters.active().isEmpty());
    EXPECT_EQ(filters.searchText().toStdString(), "abba") << "Clear filters leaves the search";
}

TEST_F(BrowseChipRowTest, CustomDurationWritesSecondsAndRefusalsWriteNothing)
{
    chip(QStringLiteral("duration"))->click();
    OverlayDialog* sheet = host->topDialog();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->objectName().toStdString(), "library_filter_duration_sheet");
    auto* min = sheet->findChild<QLineEdit*>(QStringLiteral("library_filter_duration_custom_min"));
    auto* max = sheet->findChild<QLineEdit*>(QStringLiteral("library_filter_duration_custom_max"));
    auto* use = sheet->findChild<QPushButton*>(QStringLiteral("library_filter_duration_custom_apply"));
    auto* error = sheet->findChild<QLabel*>(QStringLiteral("library_filter_duration_custom_error"));
    ASSERT_TRUE(min && max && use && error);

    // Input the sheet must turn down, with the message it should give: a minimum above the
    // maximum, and a negative number.
    struct Refusal {
        const char* min;
        const char* max;
        const char* message;
    };
    for (const Refusal& refusal : {Refusal{"4", "2", "The minimum duration is longer than the maximum."},
                                   Refusal{"-5", "", "Enter a number of minutes."}}) {
        SCOPED_TRACE(refusal.min);
        min->setText(QString::fromUtf8(refusal.min));
        max->setText(QString::fromUtf8(refusal.max));
        use->click();
        EXPECT_EQ(error->text().toStdString(), refusal.message);
        EXPECT_TRUE(error->isVisibleTo(sheet));
        // Checked for each refusal, so a bad range can't leave half a token behind.
        EXPECT_TRUE(filters.active().isEmpty());
        EXPECT_EQ(host->topDialog(), sheet) << "a refused range keeps the sheet open";
    }

    min->setText(QStringLiteral("2"));
    max->clear();
    use->click();
    // Minutes are typed but seconds are stored: 2 becomes 120. The empty maximum leaves the range
    // open, hence the trailing dash.
    EXPECT_EQ(filters.active(), QStringList{QStringLiteral("duration:120-")});
    EXPECT_TRUE(sheet->isClosed());
    EXPECT_EQ(chip(QStringLiteral("duration"))->text().toStdString(), "Duration (1)");
}

TEST_F(BrowseChipRowTest, PresetsApplyOnlyOnApplyAndTheGenreSheetAsksForItsCounts)
{
    chip(QStringLiteral("bpm"))->click();
    OverlayDialog* sheet = host->topDialog();
    ASSERT_NE(sheet, nullptr);
    // Two separate ranges, each open at one end: up to 90, and from 140.
    sheet->findChild<QToolButton*>(QStringLiteral("library_filter_bpm_preset_-90"))->click();
    sheet->findChild<QToolButton*>(QStringLiteral("library_filter_bpm_preset_140-"))->click();
    EXPECT_TRUE(filters.active().isEmpty()) << "ticks stay in the sheet";
    sheet->findChild<QPushButton*>(QStringLiteral("library_filter_bpm_apply"))->click();
    // Apply writes one token per ticked preset, and the chip counts them.
    EXPECT_EQ(filters.active(), (QStringList{QStringLiteral("bpm:-90"), QStringLiteral("bpm:140-")}));
    EXPECT_EQ(chip(QStringLiteral("bpm"))->text().toStdString(), "BPM (2)");

    chip(QStringLiteral("bpm"))->click();
    // Fetched again, because the first sheet was closed by Apply.
    sheet = host->topDialog();
    // Clear changes only the ticks in the sheet. Closing without Apply drops that, so both tokens
    // remain.
    sheet->findChild<QPushButton*>(QStringLiteral("library_filter_bpm_clear"))->click();
    sheet->close();
    EXPECT_EQ(filters.active().size(), 2) << "dismissing after Clear changes nothing";

    chip(QStringLiteral("genre"))->click();
    // Exactly one request in the whole test: opening the BPM sheet twice asked for nothing.
    EXPECT_EQ(wanted, QStringList{QStringLiteral("genre_top1")});
    ASSERT_NE(host->topDialog(), nullptr);
    EXPECT_EQ(host->topDialog()->objectName().toStdString(), "library_filter_genre_sheet");
    // The counts have not come, so the sheet is already open but shows its pending label.
    EXPECT_NE(host->topDialog()->findChild<QLabel*>(QStringLiteral("library_filter_genre_sheet_pending")), nullptr);
}

}  // namespace
