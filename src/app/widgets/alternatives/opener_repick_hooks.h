#pragma once

#include "models/mix/opener_seed.h"
#include "models/mix/secondary_main_view.h"
#include "widgets/library/browse_scope.h"

#include <QCoroFwd>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// What the opening-song re-pick offers: the first part's alternative main
// songs, the song that opens the mix now and the mix source to search.
struct OpenerReselectRequest {
    QList<SecondaryMainView> suggestions;
    QString currentLabel;
    std::function<QString(const SecondaryMainView&)> labelOf;
    BrowseScope scope;
};

// The mix launcher's two steps of the re-pick, set by whoever builds the
// timeline. Either left empty makes the re-pick do nothing.
struct OpenerRepickHooks {
    // Shows the reselect sheet over `context`; the chosen song, none when closed without one.
    std::function<QCoro::Task<std::optional<OpenerSeed>>(QWidget* context, OpenerReselectRequest request)>
        showReselectSheet;
    // Rebuilds the mix from `seed`, restating each lane's playlists as the
    // status store last reported them (none when it has not); true when the
    // engine accepted the rebuild.
    std::function<QCoro::Task<bool>(QWidget* context, std::optional<QStringList> mainPlaylists, OpenerSeed seed,
                                    std::optional<QStringList> vocalsPlaylists)>
        rebuildWithSeed;
};
