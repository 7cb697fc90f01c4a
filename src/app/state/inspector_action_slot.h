#pragma once

#include "state/change_notifier.h"

#include <QCoroFwd>
#include <QString>

#include <functional>
#include <optional>

// The mix page's one inspector verb at a time.
class InspectorActionSlot final : public ChangeNotifier {
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<void>()>;

    using ChangeNotifier::ChangeNotifier;

    [[nodiscard]] const std::optional<QString>& runningVerb() const { return _runningVerb; }

    // Runs `action` under `verb` unless a verb already runs; answers whether
    // it ran. The slot is free again when the action ends, also when it
    // fails, and its error then goes on to the caller.
    QCoro::Task<bool> run(QString verb, Action action);

private:
    std::optional<QString> _runningVerb;
};
