/*
 * Lays a full-size ruler and a strip of lane chips over each other in one bar of fixed height. The
 * constructor builds the chips and ties the checked one to the playback state; setInteractive()
 * switches seeking, lane taps and the chips' visibility together. place() does the outer layout by
 * hand and tells the ruler how much of its left side is covered, so it has to run after a change
 * of size or of chip visibility.
 */
#include "widgets/timeline/roll_ruler_bar.h"

#include "constants/lane_ids.h"
#include "constants/timeline_colors.h"
#include "state/mix_store.h"
#include "state/mix_survey_store.h"
#include "widgets/timeline/roll_lane_chip.h"
#include "widgets/timeline/roll_ruler.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kChipsInset = 2;
constexpr int kChipMarginX = 2;
constexpr int kChipMarginY = 3;

struct ChipText {
    const QString& laneId;
    const char* label;
    const char* spoken;
};

}  // namespace

RollRulerBar::RollRulerBar(const MixStore& store, const RollViewportStore& viewport,
                           const PublishedValue<double>& playhead, const MixSurveyStore* survey, QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _ruler(new RollRuler(store, viewport, playhead, this))
    , _chips(new QWidget(this))
{
    setFixedHeight(kHeight);
    // 2 px beside and 3 px above and below each chip.
    auto* row = new QHBoxLayout(_chips);
    row->setContentsMargins(0, 0, 0, 0);
    // Neighbouring chips each bring their own 2 px margin, hence 4 px between them.
    row->setSpacing(2 * kChipMarginX);
    const ChipText texts[] = {{LaneIds::kLine, "Line", "Line vocals lane"},
                              {LaneIds::kSection, "Sect", "Section vocals lane"},
                              {LaneIds::kMain, "Main", "Main songs lane"}};
    // The loop is bounded by _chip, so texts needs an entry for each of its slots.
    for (std::size_t i = 0; i < _chip.size(); ++i) {
        auto* chip = new RollLaneChip(texts[i].laneId, QString::fromUtf8(texts[i].label), QString::fromUtf8(texts[i].spoken), _chips);
        row->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, chip] {
            showActiveLane();  // the store, not the click, decides which chip is checked
            if (_onLaneTap)
                _onLaneTap(chip->laneId());
        });
        _chip[i] = chip;
    }
    // Hidden until setInteractive(true), so a bar that is never configured looks like a guest's.
    _chips->hide();
    if (survey) {
        // Read once now, because the signal only reports later changes.
        _ruler->setBoundaries(survey->blockStarts());
        connect(survey, &MixSurveyStore::changed, this, [this, survey] { _ruler->setBoundaries(survey->blockStarts()); });
    }
    connect(&_store, &MixStore::playbackChanged, this, &RollRulerBar::showActiveLane);
    showActiveLane();
}

void RollRulerBar::setInteractive(bool interactive, std::function<void(double)> seek,
                                  std::function<void(const QString&)> onLaneTap)
{
    _ruler->setInteractive(interactive);
    // A guest gets empty callbacks even if some were passed in, which also lets go of whatever the
    // host's earlier ones had captured.
    _ruler->setSeekAction(interactive ? std::move(seek) : std::function<void(double)>());
    _onLaneTap = interactive ? std::move(onLaneTap) : std::function<void(const QString&)>();
    _chips->setVisible(interactive);
    // Showing or hiding the chips changes the covered width without resizing the bar, so
    // resizeEvent() would not do this.
    place();
}

void RollRulerBar::showActiveLane()
{
    for (RollLaneChip* chip : _chip)
        chip->setChecked(chip->laneId() == _store.activeLaneId());
}

void RollRulerBar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(TimelineColors::kRulerBackground));
}

void RollRulerBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void RollRulerBar::place()
{
    _ruler->setGeometry(rect());
    // The height left between the margins: 28 - 2 * 3 = 22.
    const int chipHeight = height() - 2 * kChipMarginY;
    for (RollLaneChip* chip : _chip)
        chip->setFixedSize(chip->sizeHint().width(), chipHeight);
    _chips->adjustSize();
    _chips->setGeometry(kChipsInset + kChipMarginX, kChipMarginY, _chips->sizeHint().width(), chipHeight);
    // The ruler fills the whole bar, so the chips must be above it to be seen and to receive their
    // clicks.
    _chips->raise();
    // QRect::right() is the last pixel inside, hence the + 1: chips at x 4 with a width of 120 end
    // at 123 and cover 126 px with the margin. isVisibleTo() gives the right answer even before
    // the bar itself has been shown.
    _ruler->setCoveredLeft(_chips->isVisibleTo(this) ? _chips->geometry().right() + 1 + kChipMarginX : 0);
}
