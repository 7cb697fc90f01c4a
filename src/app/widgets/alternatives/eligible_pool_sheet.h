#pragma once

#include "models/pool/eligible_pool_chain.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class PoolStage;
class QVBoxLayout;

// "What can play": stage by stage, how the library narrows down to the songs
// the mix can pick from now, for main songs and vocals apart. It keeps no
// state; `setInputs` rebuilds it.
class EligiblePoolSheet final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("eligible_pool_sheet");
    static inline const QString kTitle = QStringLiteral("What can play");
    static inline const QString kUnknownHeadline =
        QStringLiteral("Can't tell yet. The host hasn't reported which songs can play.");
    static constexpr int kValueColumnWidth = 64;

    struct Inputs {
        EligiblePoolChain chain;
        QStringList rebuildLabels;
        std::optional<QString> error;
        std::function<void()> onRetry;
    };

    explicit EligiblePoolSheet(Inputs inputs, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);

    // "Unknown" without a count; an excluded stage's count after "−" (U+2212).
    [[nodiscard]] static QString valueText(const PoolStage& stage);
    // "residentNow" and the like: the part of the stage keys after the prefix.
    [[nodiscard]] static QString stageKeyName(const PoolStage& stage);

private:
    void rebuild();
    [[nodiscard]] QWidget* buildStageRow(const PoolStage& stage, QWidget* parent) const;
    [[nodiscard]] QWidget* buildRebuildingBox(QWidget* parent) const;
    [[nodiscard]] QWidget* buildErrorBox(QWidget* parent) const;

    Inputs _inputs;
    QVBoxLayout* _outer;
    QWidget* _content = nullptr;
};
