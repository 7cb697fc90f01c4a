#pragma once

#include "platform/clock.h"
#include "state/published_value.h"
#include "utils/timeline/offscreen_index.h"
#include "utils/timeline/offscreen_section_target.h"
#include "widgets/timeline/clip_directory_lookup.h"
#include "widgets/timeline/end_column_actions.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AlbumArtImages;
class EndMainCell;
class EndSecondaryCell;
class EndSectionCell;
class MixStore;
class RollViewportStore;
class TutorialController;
struct UpcomingTile;

// The column at the right edge of the timeline while it follows the
// playhead: beside each lane row a cell of what comes next beyond the window
// (nothing for the line lane, the next section vocal, the next main change
// and that change's alternative main songs). The host places it against the
// timeline's right edge, a lane height wide and the timeline's height high,
// and says how wide the timeline is. It updates with every frame of the
// playhead; what comes next is searched again only when the window's ends or
// the playhead cross a span boundary, or the content changes.
class EndColumn final : public QWidget {
    Q_OBJECT

public:
    EndColumn(const MixStore& store, const RollViewportStore& viewport, const PublishedValue<double>& playhead,
              AlbumArtImages* art = nullptr, Clock& clock = Clock::system(), QWidget* parent = nullptr);
    ~EndColumn() override;

    void setActions(EndColumnActions actions);
    void setTimelineWidth(double width);
    // Anchors the section-advance tip on the section tile.
    void setTutorial(TutorialController* tutorial);

    [[nodiscard]] const std::optional<OffscreenSectionTarget>& sectionTarget() const { return _sectionTarget; }
    // Index into the store's segments of the next main change.
    [[nodiscard]] std::optional<qsizetype> mainTarget() const { return _mainTarget; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void place();
    [[nodiscard]] double laneHeight() const;
    [[nodiscard]] UpcomingTile upcoming(const QString& clipId, const QColor& accent, double startDownbeat, double now);

    const MixStore& _store;
    const RollViewportStore& _viewport;
    const PublishedValue<double>& _playhead;
    ClipDirectoryLookup _lookup;
    OffscreenIndex _index;
    EndColumnActions _actions;
    double _timelineWidth = 0;
    QWidget* _lineCell;
    EndSectionCell* _sectionCell;
    EndMainCell* _mainCell;
    EndSecondaryCell* _secondaryCell;
    std::optional<OffscreenSectionTarget> _sectionTarget;
    std::optional<qsizetype> _mainTarget;
};
