#pragma once

#include <QCoroFwd>
#include <QString>

#include <optional>

class WebSocketService;
struct FailureSlot;

// The engine's own settings, read once per connection and written when a
// control is released. None of these throws for a failed request: the ones
// with a slot leave the failure there (the slot must outlive the wait), the
// two readers without one answer none.
class EngineSettingsRequests final {
public:
    explicit EngineSettingsRequests(WebSocketService& link) : _link(link) {}

    QCoro::Task<std::optional<double>> getContentFilterStrength(FailureSlot* failure);
    QCoro::Task<std::optional<double>> setContentFilterStrength(double strength, FailureSlot* failure);
    QCoro::Task<std::optional<bool>> getPreferEnglish(FailureSlot* failure);
    QCoro::Task<std::optional<bool>> setPreferEnglish(bool enabled, FailureSlot* failure);
    QCoro::Task<std::optional<QString>> getMixQuality();
    QCoro::Task<std::optional<QString>> setMixQuality(QString tier, FailureSlot* failure);
    QCoro::Task<std::optional<double>> getMasterGain();
    QCoro::Task<std::optional<double>> setMasterGain(double gainDb, FailureSlot* failure);

private:
    WebSocketService& _link;
};
