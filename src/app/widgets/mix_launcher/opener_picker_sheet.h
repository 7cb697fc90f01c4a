#pragma once

#include "models/mix/opener_seed.h"
#include "widgets/library/browse_scope.h"
#include "services/mix/mix_launch_services.h"

#include <QCoroFwd>

#include <optional>

class QWidget;

namespace OpenerPickerSheet {
inline const QString kSheet = QStringLiteral("opener_picker_sheet");
inline const QString kTitle = QStringLiteral("opener_picker_title");
inline const QString kCancel = QStringLiteral("opener_picker_cancel");
inline constexpr double kHeightShare = 0.92;
}  // namespace OpenerPickerSheet

// "Start the mix with…": a song list over `scope` with its own query and
// filter stores, made for the sheet and dropped when it closes. Answers the
// tapped song, or none when closed without one.
QCoro::Task<std::optional<OpenerSeed>> showOpenerPickerSheet(QWidget* context, MixLaunchServices services, BrowseScope scope);
