#pragma once

#include "models/mix/opener_seed.h"
#include "models/mix/secondary_main_view.h"
#include "widgets/library/browse_scope.h"
#include "services/mix/mix_launch_services.h"

#include <QCoroFwd>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace OpenerReselectSheet {
inline const QString kSheet = QStringLiteral("opener_reselect_sheet");
inline const QString kTitle = QStringLiteral("opener_reselect_title");
inline const QString kConsequence = QStringLiteral("opener_reselect_consequence");
inline const QString kAlternativePrefix = QStringLiteral("opener_reselect_alt_");
inline const QString kNoAlternatives = QStringLiteral("opener_reselect_no_alternatives");
inline const QString kSearchAll = QStringLiteral("opener_reselect_search_all");
inline const QString kCancel = QStringLiteral("opener_reselect_cancel");
}  // namespace OpenerReselectSheet

// "Pick a different opening song": the suggested alternatives of the mix's
// first section in their order, then a search over `scope` (the mix's
// source) in the opening-song picker. Answers the chosen song, or none.
// `labelOf` names a suggestion; `currentLabel` is the song opening the mix now.
QCoro::Task<std::optional<OpenerSeed>> showOpenerReselectSheet(QWidget* context, MixLaunchServices services,
                                                               QList<SecondaryMainView> suggestions, QString currentLabel,
                                                               std::function<QString(const SecondaryMainView&)> labelOf,
                                                               BrowseScope scope);
