#include "widgets/mix_launcher/launch_questions.h"

#include "generated/product_copy.h"
#include "widgets/mix_launcher/launch_sheet.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/mix_launcher/opener_option.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_roles.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <QCoroTask>

namespace LaunchQuestions {

namespace {

template <typename T>
using Answer = std::shared_ptr<std::optional<T>>;

// A button of the action row that answers `value` and closes the sheet.
template <typename T>
QPushButton* addAnswer(const LaunchSheet::Frame& frame, const QString& label, const QString& key, Answer<T> answer, T value)
{
    OverlayDialog* dialog = frame.dialog;
    return dialog->addAction(label, key, [dialog, answer, value] {
        *answer = value;
        dialog->close();
    });
}

}  // namespace

QCoro::Task<std::optional<bool>> showThinVocalsSheet(QWidget* context, QString playlistName)
{
    QPointer<OverlayHost> host = OverlayHost::of(context);
    const LaunchSheet::Frame frame = LaunchSheet::make(kThinVocalsSheet);
    LaunchSheet::addTitle(frame, ProductCopy::mixLaunchThinVocalsTitle(playlistName));
    LaunchSheet::addText(frame, QStringLiteral("Vocals come from this playlist too. Take vocals from your whole library for more mashups."));
    auto answer = std::make_shared<std::optional<bool>>();
    addAnswer(frame, QStringLiteral("Keep playlist"), kThinVocalsKeep, answer, false);
    LaunchSheet::makeFilled(addAnswer(frame, QStringLiteral("Vocals from all songs"), kThinVocalsWiden, answer, true));
    co_await LaunchSheet::showAndWait(host, frame.dialog);
    co_return *answer;
}

QCoro::Task<std::optional<MixWhileLive>> showNowOrBlendSheet(QWidget* context, std::optional<QString> currentMixName,
                                                            std::optional<bool> isPlaying, QString label)
{
    QPointer<OverlayHost> host = OverlayHost::of(context);
    std::optional<QString> name;
    if (currentMixName && !currentMixName->trimmed().isEmpty())
        name = currentMixName->trimmed();

    const LaunchSheet::Frame frame = LaunchSheet::make(kNowOrBlendSheet);
    LaunchSheet::addTitle(frame, name ? ProductCopy::mixLaunchNowOrBlendTitleNamed(*name)
                                      : QStringLiteral("You already have a mix open"));
    auto answer = std::make_shared<std::optional<MixWhileLive>>();
    OverlayDialog* dialog = frame.dialog;
    const QColor iconColor = ThemeRoles::accentOnDark();

    auto* fresh = new OpenerOption(
        kNowOrBlendStartFresh, themeIcon(ThemeIcon::restart, iconColor), ProductCopy::mixLaunchNowOrBlendStartTitle(label),
        name ? ProductCopy::mixLaunchNowOrBlendStartFreshNamed(*name)
             : QStringLiteral("Starts a new mix from this selection. Your current mix stays available."),
        false, frame.body);
    QObject::connect(fresh, &QPushButton::clicked, dialog, [dialog, answer] {
        *answer = MixWhileLive::startFresh;
        dialog->close();
    });
    frame.column->addWidget(fresh);

    auto* blend = new OpenerOption(
        kNowOrBlendBlend, themeIcon(ThemeIcon::merge, iconColor), QStringLiteral("Blend into this mix"),
        isPlaying == true
            ? QStringLiteral("Keeps playing and updates the selection. The music will shift over the next few minutes.")
            : QStringLiteral("Keeps this mix and updates the selection. The music will shift over the next few minutes."),
        false, frame.body);
    QObject::connect(blend, &QPushButton::clicked, dialog, [dialog, answer] {
        *answer = MixWhileLive::blendOver;
        dialog->close();
    });
    frame.column->addWidget(blend);

    dialog->addCloseAction(QStringLiteral("Cancel"), kNowOrBlendCancel);
    co_await LaunchSheet::showAndWait(host, dialog);
    co_return *answer;
}

QCoro::Task<std::optional<bool>> showRebuildFromSongSheet(QWidget* context, bool hasTimeline, QString songLabel)
{
    QPointer<OverlayHost> host = OverlayHost::of(context);
    const LaunchSheet::Frame frame = LaunchSheet::make(kRebuildSheet);
    LaunchSheet::addTitle(frame, ProductCopy::mixLaunchRebuildTitle(songLabel), kRebuildTitle);
    LaunchSheet::addText(frame,
                         hasTimeline ? QStringLiteral("Rebuilds the mix from scratch, starting with this song. What's built so far is "
                                                      "discarded, and playback stops at the start. Press Play when you're ready.")
                                     : QStringLiteral("The mix starts with this song. Press Play when you're ready."),
                         kRebuildBody);
    auto answer = std::make_shared<std::optional<bool>>();
    addAnswer(frame, QStringLiteral("Cancel"), kRebuildCancel, answer, false);
    LaunchSheet::makeFilled(addAnswer(frame, QStringLiteral("Rebuild mix"), kRebuildConfirm, answer, true));
    co_await LaunchSheet::showAndWait(host, frame.dialog);
    co_return *answer;
}

}  // namespace LaunchQuestions
