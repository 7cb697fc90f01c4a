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

    // A get_update_check reply; every call stores and notifies. An unusable
    // reply clears the nudge; its problem is logged once per run.
    void ingestReply(const UpdateCheckReply& reply);

private:
    void logOnce(const QString& text);

    std::optional<UpdateCheckResult> _result;
    std::optional<QString> _notice;
    bool _unusableReplyLogged = false;
};
