/*
 * Builds the body of a bottom sheet from a handle, a heading and a panel supplied by the caller,
 * and wraps it in an overlay dialog. show() makes the dialog first, so that the sheet can be its
 * child, then sets the content and hands the dialog to the host.
 */
#include "widgets/saved_mixes/mix_switcher_sheet.h"

#include "constants/palette.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/saved_mixes/mix_library_panel.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MixSwitcherSheet::MixSwitcherSheet(MixLibraryPanel* panel, QWidget* parent)
    : QWidget(parent)
    , _panel(panel)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* handle = new QWidget(this);
    handle->setObjectName(kHandleKey);
    handle->setFixedSize(kHandleWidth, kHandleHeight);
    ThemeRoles::setBackground(handle, Palette::kSecondaryText);
    column->addWidget(handle, 0, Qt::AlignHCenter);

    auto* heading = new QHBoxLayout();
    heading->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(themeIcon(ThemeIcon::album, ThemeRoles::accentOnDark()).pixmap(22, 22));
    heading->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Mixes"), this);
    title->setObjectName(kTitleKey);
    ThemeRoles::makeTitle(title);
    heading->addWidget(title, 1);
    column->addLayout(heading);

    // The panel must not be null, and from here on it is deleted with the sheet. Stretch 1 gives
    // it the height that the handle and heading leave.
    panel->setParent(this);
    column->addWidget(panel, 1);
}

OverlayDialog* MixSwitcherSheet::show(OverlayHost& host, MixLibraryPanel* panel)
{
    auto* dialog = new OverlayDialog(kSheetKey);
    dialog->setBottomSheet(kMaxHeightShare);
    dialog->setAccessibleName(QStringLiteral("Mixes"));
    dialog->setContent(new MixSwitcherSheet(panel, dialog));
    host.showDialog(dialog);
    return dialog;
}
