/*
 * Offers the suggested songs and a search entry in one bottom sheet and returns the song chosen.
 * Both routes write to one shared answer and then close the sheet, which wakes the waiting
 * function. A suggestion does this straight from its click, while the search runs as a detached
 * task with the picker on top, so this sheet stays open until a song comes back.
 */
#include "widgets/mix_launcher/opener_reselect_sheet.h"

#include "generated/product_copy.h"
#include "widgets/overlay/overlay_host.h"
#include "utils/detached_task.h"
#include "widgets/mix_launcher/launch_sheet.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/mix_launcher/opener_option.h"
#include "widgets/mix_launcher/opener_picker_sheet.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>
#include <QCoroTask>

namespace {

using Answer = std::shared_ptr<std::optional<OpenerSeed>>;

// The picker on top of the reselect sheet; its song closes the reselect
// sheet too, unless that sheet closed meanwhile.
QCoro::Task<> searchAllSongs(QPointer<OverlayDialog> reselect, MixLaunchServices services, BrowseScope scope, Answer answer)
{
    QCoro::Task<std::optional<OpenerSeed>> picker = showOpenerPickerSheet(reselect, services, scope);
    const std::optional<OpenerSeed> song = co_await std::move(picker);
    // Leaving the picker without a song leads back to the suggestions. The sheet may be deleted
    // during the wait, so the pointer is tested before `isClosed`.
    if (!song || !reselect || reselect->isClosed())
        co_return;
    *answer = song;
    reselect->close();
}

}  // namespace

QCoro::Task<std::optional<OpenerSeed>> showOpenerReselectSheet(QWidget* context, MixLaunchServices services,
                                                               QList<SecondaryMainView> suggestions, QString currentLabel,
                                                               std::function<QString(const SecondaryMainView&)> labelOf,
                                                               BrowseScope scope)
{
    using namespace OpenerReselectSheet;
    QPointer<OverlayHost> host = OverlayHost::of(context);
    const LaunchSheet::Frame frame = LaunchSheet::make(kSheet);
    LaunchSheet::addTitle(frame, QStringLiteral("Pick a different opening song"), kTitle);
    ThemeRoles::makeCaption(LaunchSheet::addText(frame, ProductCopy::openerPickerReselectConsequence(currentLabel), kConsequence));

    auto answer = std::make_shared<std::optional<OpenerSeed>>();
    OverlayDialog* dialog = frame.dialog;
    const QColor iconColor = ThemeRoles::accentOnDark();
    for (const SecondaryMainView& suggestion : std::as_const(suggestions)) {
        // Without a `labelOf` function the clip id serves as the option's title and as the seed's
        // label.
        const QString label = labelOf ? labelOf(suggestion) : suggestion.toClipId;
        // The object name uses the suggestion's own index, not its place in this list: an
        // `originalIndex` of 4 ends the name in 4 even on the first row.
        auto* option = new OpenerOption(kAlternativePrefix + QString::number(suggestion.originalIndex),
                                        themeIcon(ThemeIcon::swap, iconColor), label, QStringLiteral("Suggested for this mix"),
                                        true, frame.body);
        // Captured by value, since the click comes after the loop variables are gone.
        const OpenerSeed seed{suggestion.toClipId, label};
        QObject::connect(option, &QPushButton::clicked, dialog, [dialog, answer, seed] {
            *answer = seed;
            dialog->close();
        });
        frame.column->addWidget(option);
    }
    // The note stands in for the options; the search entry below is added in either case.
    if (suggestions.isEmpty()) {
        ThemeRoles::makeCaption(LaunchSheet::addText(
            frame, QStringLiteral("No other song is ready to open this mix yet. Search your songs instead."), kNoAlternatives));
    }
    auto* search = new OpenerOption(kSearchAll, themeIcon(ThemeIcon::search, iconColor), QStringLiteral("Search all songs…"),
                                    QStringLiteral("Choose another song from this mix's source"), true, frame.body);
    // The dialog is the connection's context, so the handler goes with it. Its plain pointer
    // becomes a `QPointer` when passed on, which lets the search notice a sheet that has gone.
    QObject::connect(search, &QPushButton::clicked, dialog, [dialog, services, scope, answer] {
        startDetached(searchAllSongs(dialog, services, scope, answer), QStringLiteral("mix"), QStringLiteral("opener search"));
    });
    frame.column->addWidget(search);
    // Closing this way writes no answer, so the caller gets none.
    dialog->addCloseAction(QStringLiteral("Cancel"), kCancel);

    co_await LaunchSheet::showAndWait(host, dialog);
    // The dialog may be deleted by now, so only the shared answer is read.
    co_return *answer;
}
