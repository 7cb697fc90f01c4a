#pragma once

#include "models/engine/update_check_result.h"
#include "state/change_notifier.h"

#include <optional>

struct UpdateCheckReply;

// The engine's last usable update verdict and notice, for the home tab's
// update banner. Nothing of it is persisted.
class UpdateNudgeStore final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit UpdateNudgeStore(QObject* parent = nullptr);

    [[nodiscard]] const std::optional<UpdateCheckResult>& result() const { return _result; }
    [[nodiscard]] const std::optional<QString>& notice() const { return _notice; }
    [[nodiscard]] bool dismissed() const { return _dismissed; }
    // Not dismissed, and a newer release or a notice is held.
    [[nodiscard]] bool shouldShow() const;

    // A get_update_check reply; every call stores and notifies. An unusable
    // reply clears the nudge; its problem is logged once per run.
    // The release address is kept only when it is an absolute http(s)
    // address: it comes from the engine, which may run on another computer.
    void ingestReply(const UpdateCheckReply& reply);
    // Hides the nudge for the rest of the run; notifies the first time only.
    void dismiss();

private:
    void logOnce(const QString& text);

    std::optional<UpdateCheckResult> _result;
    std::optional<QString> _notice;
    bool _dismissed = false;
    bool _unusableReplyLogged = false;
    bool _droppedAddressLogged = false;
};
