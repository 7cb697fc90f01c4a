#pragma once

#include "state/alternatives/alternative_item.h"
#include "state/alternatives/alternatives_target.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the alternatives panel shows and whom it tells about taps.
struct AlternativesPanelProps {
    AlternativesTarget target;
    QList<AlternativeItem> items;  // in display order
    std::function<void()> onClose;
    std::function<void(const AlternativeItem&)> onUse;
    bool loading = false;  // a search is running
    std::optional<QString> error;
    std::function<void()> onRetry;  // may be empty
};
