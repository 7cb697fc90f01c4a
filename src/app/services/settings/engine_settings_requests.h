#pragma once

#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QString>

class WebSocketService;

// The engine's own settings, read once per connection and written when a
// control is released. Each answers the setting as the engine holds it after
// the request, read from a "success" reply, or why there is none.
class EngineSettingsRequests final {
public:
    explicit EngineSettingsRequests(WebSocketService& link) : _link(link) {}

    QCoro::Task<EngineResult<double>> getContentFilterStrength();
    QCoro::Task<EngineResult<double>> setContentFilterStrength(double strength);
    QCoro::Task<EngineResult<bool>> getPreferEnglish();
    QCoro::Task<EngineResult<bool>> setPreferEnglish(bool enabled);
    QCoro::Task<EngineResult<QString>> getMixQuality();
    QCoro::Task<EngineResult<QString>> setMixQuality(QString tier);
    QCoro::Task<EngineResult<double>> getMasterGain();
    QCoro::Task<EngineResult<double>> setMasterGain(double gainDb);

private:
    WebSocketService& _link;
};
