#pragma once

#include "models/mix/opener_seed.h"
#include "services/engine_link/engine_frame.h"

#include <QCoroFwd>
#include <QPointer>
#include <QStringList>

#include <optional>

class WebSocketService;

// The launch's one request: "rebuild_mix_with_seed" with a seed, else
// "rebuild_mix" while a mix runs, else "start_mix"; no theme. Fails as not
// connected without a link.
QCoro::Task<EngineFrame> sendLaunchRequest(QPointer<WebSocketService> link, std::optional<OpenerSeed> seed, bool running,
                                           QStringList main, QStringList vocals);
