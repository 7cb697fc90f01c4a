/*
 * Builds the whole nudge once, in the constructor. The inputs are first reduced to two facts,
 * whether there is an update to offer and which notice text to show; the choice of icon, labels,
 * caption style and "Get update" button follows from them. With neither, the widget keeps an empty
 * layout and showsNudge() stays false.
 */
#include "widgets/update_nudge/version_nudge_banner.h"

#include "constants/palette.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/update_nudge/version_nudge_line.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kNudgeIconPx = 24;
constexpr int kNudgeDismissIconPx = 18;

// Blank text counts as no text: "  hi " gives "hi", while a text of spaces alone gives nullopt, so
// it can't open an empty banner.
std::optional<QString> trimmedText(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The plain text format keeps markup in a notice from being rendered: "<b>x</b>" is shown as
// typed. `parent` owns the label.
QLabel* plainLabel(const QString& text, const QString& key, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

VersionNudgeBanner::VersionNudgeBanner(Inputs inputs, QWidget* parent)
    : QWidget(parent)
{
    const std::optional<UpdateCheckResult>& result = inputs.result;
    // A result that is behind but names no latest version offers no update. The dereferences of
    // `result` and `latest` further down rely on this test.
    const bool update = result && result->status == UpdateCheckResult::Status::behind && result->latest;
    std::optional<QString> notice = trimmedText(inputs.notice);
    // The notice handed in directly wins; the one inside the result is used only when the first is
    // absent or blank.
    if (!notice && result)
        notice = trimmedText(result->notice);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The outer layout is already in place with zero margins, so an empty banner adds no border of
    // its own.
    if (!update && !notice)
        return;
    _showsNudge = true;

    auto* banner = new QWidget(this);
    banner->setObjectName(kBannerKey);
    ThemeRoles::setBackground(banner, Palette::kSurface);
    outer->addWidget(banner);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);

    auto* icon = new QLabel(banner);
    icon->setObjectName(kIconKey);
    icon->setAccessibleName(update ? QStringLiteral("update") : QStringLiteral("announcement"));
    icon->setPixmap(themeIcon(update ? ThemeIcon::systemUpdate : ThemeIcon::announcement, ThemeRoles::accentOnDark())
                        .pixmap(kNudgeIconPx, kNudgeIconPx));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    if (update)
        column->addWidget(plainLabel(versionNudgeLine(result->current, inputs.hostUpdate, *result->latest), kTextKey, banner));
    if (notice) {
        QLabel* noticeLabel = plainLabel(*notice, kNoticeKey, banner);
        // Below an update line the notice is secondary and set as a caption; alone it is the main
        // text and keeps the label's style.
        if (update)
            ThemeRoles::makeCaption(noticeLabel);
        column->addWidget(noticeLabel);
    }
    // Stretch 1 gives the texts all spare width, which keeps the buttons at the far edge.
    row->addLayout(column, 1);

    if (update && inputs.onGetUpdate) {
        auto* get = new QPushButton(QStringLiteral("Get update"), banner);
        get->setObjectName(kGetUpdateKey);
        ThemeRoles::makeTextButton(get, Palette::kAccent);
        // The action is copied because `inputs` ends with the constructor, long before a click.
        connect(get, &QPushButton::clicked, this, [action = inputs.onGetUpdate] { action(); });
        row->addWidget(get, 0, Qt::AlignVCenter);
    }
    auto* dismiss = new QToolButton(banner);
    dismiss->setObjectName(kDismissKey);
    dismiss->setToolTip(QStringLiteral("Dismiss"));
    dismiss->setAccessibleName(QStringLiteral("Dismiss"));
    dismiss->setAutoRaise(true);
    dismiss->setIcon(themeIcon(ThemeIcon::close, QColor(Palette::kSecondaryText)));
    dismiss->setIconSize(QSize(kNudgeDismissIconPx, kNudgeDismissIconPx));
    // The button is there even without an action, but an empty std::function is not connected:
    // calling one throws std::bad_function_call.
    if (inputs.onDismiss)
        connect(dismiss, &QToolButton::clicked, this, [action = inputs.onDismiss] { action(); });
    row->addWidget(dismiss, 0, Qt::AlignVCenter);
}
