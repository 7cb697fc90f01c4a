#pragma once

#include "state/alternatives/alternative_item.h"

#include <QFrame>

#include <functional>

// One alternative of the panel: rank, title, score chip and its reject or
// restore button, then what the alternative is. A disabled or rejected row
// is dimmed and cannot be chosen; the panel runs `activate` for a tap.
class AlternativeRow final : public QFrame {
    Q_OBJECT

public:
    static constexpr double kDimmedOpacity = 0.5;
    static constexpr double kHighlightFillAlpha = 0.18;
    static constexpr double kHighlightBorderAlpha = 0.6;

    AlternativeRow(AlternativeItem item, std::function<void(const AlternativeItem&)> onUse, QWidget* parent = nullptr);

    [[nodiscard]] const AlternativeItem& item() const { return _item; }
    [[nodiscard]] bool canBeChosen() const { return !_item.disabled && !_item.rejected; }
    // A tap outside its buttons.
    void activate();

    // "alternative_row_<rank>".
    [[nodiscard]] static QString keyFor(qint64 rank);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AlternativeItem _item;
    std::function<void(const AlternativeItem&)> _onUse;
};
