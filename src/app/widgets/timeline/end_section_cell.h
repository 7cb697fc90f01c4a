#pragma once

#include "utils/timeline/offscreen_section_target.h"
#include "widgets/timeline/upcoming_tile.h"

#include <QWidget>

#include <optional>

class AlbumArtImages;
class Clock;
class EndSectionBadge;
class EndSectionTile;
class TutorialAnchor;
class TutorialController;
struct EndColumnActions;

// The end column's cell beside the section lane: the next section vocal
// beyond the window, with its gestures and the swap badge when the host may
// act on it; empty without a target.
class EndSectionCell final : public QWidget {
    Q_OBJECT

public:
    EndSectionCell(AlbumArtImages* art, Clock& clock, QWidget* parent = nullptr);

    void setTarget(const std::optional<OffscreenSectionTarget>& target, const UpcomingTile& tile, bool advancing,
                   double tileHeight, const EndColumnActions& actions);
    // Makes the tile the anchor of the section-advance tip, offered while the
    // tile shows and can advance.
    void setTutorial(TutorialController* tutorial);

    static inline const QString kSectionAdvanceTip = QStringLiteral("section-advance-double-tap");
    // The swap badge's distance from the cell's top and right edges.
    static constexpr int kBadgeInset = 4;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    EndSectionTile* _tile;
    EndSectionBadge* _badge;
    TutorialAnchor* _anchor = nullptr;
    bool _canAdvance = false;
    double _tileHeight = 0;
};
