#pragma once

#include "models/mix/opener_seed.h"
#include "services/mix/mix_launch_services.h"

#include <QCoroFwd>
#include <QStringList>

class QWidget;

// Rebuilds the current mix opening on `seed`, restating the lanes' playlists
// (an empty list leaves a lane's pool as it is); reports the outcome in a
// snack bar on the page of `context`. True when the engine accepted it. No
// tab switch and no automatic play.
QCoro::Task<bool> sendRebuildMixWithSeed(QWidget* context, MixLaunchServices services, QStringList mainPlaylists,
                                         OpenerSeed seed, QStringList vocalPlaylists);
