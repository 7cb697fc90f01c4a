#pragma once

#include "state/published_value.h"

#include <QWidget>

#include <array>
#include <functional>

class MixStore;
class MixSurveyStore;
class RollLaneChip;
class RollRuler;
class RollViewportStore;

// The 28 px bar over the timeline in manual views: the ruler over its whole
// area and, for the host, the lane chips at its left edge.
class RollRulerBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 28;

    // `survey` gives the whole mix's section starts when present.
    RollRulerBar(const MixStore& store, const RollViewportStore& viewport, const PublishedValue<double>& playhead,
                 const MixSurveyStore* survey = nullptr, QWidget* parent = nullptr);

    // The host seeks and chooses lanes; a guest gets neither (and no chips).
    void setInteractive(bool interactive, std::function<void(double)> seek = {},
                        std::function<void(const QString&)> onLaneTap = {});
    [[nodiscard]] RollRuler* ruler() const { return _ruler; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void showActiveLane();

    const MixStore& _store;
    RollRuler* _ruler;
    QWidget* _chips;
    std::array<RollLaneChip*, 3> _chip{};
    std::function<void(const QString&)> _onLaneTap;
};
