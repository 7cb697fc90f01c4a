#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// One ranked alternative as a row of the alternatives panel.
struct AlternativeItem {
    qint64 rank = 0;  // 0 for the best; shown as rank + 1
    QString title;
    QString previewLabel;
    double score = 0;
    bool highlighted = false;
    bool disabled = false;
    std::optional<QString> disabledReason;
    std::optional<QString> clipId;
    std::optional<qint64> segmentIndex;
    std::optional<bool> useAlternate;  // handed back when swapping
    std::optional<QString> alignment;  // handed back when swapping
    bool rejected = false;
    std::function<void()> onReject;
    std::function<void()> onRestore;
};
