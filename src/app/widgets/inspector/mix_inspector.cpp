/*
 * Builds the panel's widgets from the stores and passes each button press on to _verbs. A new
 * selection, a store or verb signal, or a change in editing rights leads to rebuild(), which makes
 * a whole new content widget and replaces the old one, so no pointer to a widget inside the
 * content may be kept across a rebuild. Mix signals pass through onMixChanged() first, which drops
 * those that change nothing shown. build() writes the header, the body for the selected kind, and
 * then the notes and running state. Until setSelection() has been called there is nothing to show
 * and rebuild() returns at once.
 */
#include "widgets/inspector/mix_inspector.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/clip/clip_id.h"
#include "platform/clipboard.h"
#include "services/album_art/album_art_images.h"
#include "state/inspector_action_slot.h"
#include "state/mix_store.h"
#include "state/regenerate_store.h"
#include "utils/inspector_fact_text.h"
#include "utils/inspector_targets.h"
#include "widgets/chip_flow_layout.h"
#include "widgets/failure/failure_details.h"
#include "widgets/inspector/inspector_column.h"
#include "widgets/inspector/inspector_details_section.h"
#include "widgets/inspector/inspector_facts_builder.h"
#include "widgets/inspector/inspector_verbs.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_roles.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {

constexpr int kPadding = 16;
// The sheet's handle strip already leaves room above the header.
constexpr int kSheetTopPadding = 4;
constexpr QRgb kNoticeColor = Palette::kWarning;

using InspectorFactText::fixed;

// A row of a pane: a title, a grey subtitle and one trailing button.
QPushButton* paneRow(InspectorColumn& column, const QString& key, const QString& title, QRgb titleColor,
                     const QString& subtitle, const QString& buttonText, const QString& buttonKey, bool enabled)
{
    auto* row = new QWidget;
    row->setObjectName(key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel* titleText = plainLabel(title, row);
    ThemeRoles::setTextColor(titleText, titleColor);
    QLabel* subtitleText = plainLabel(subtitle, row);
    ThemeRoles::makeCaption(subtitleText);
    texts->addWidget(titleText);
    texts->addWidget(subtitleText);
    // The stretch gives the texts all the spare width, which pushes the button to the right edge.
    line->addLayout(texts, 1);
    // The row knows no action. The button is returned so that the caller can connect the press.
    auto* button = new QPushButton(buttonText, row);
    // An empty key leaves the button without an object name, as the "Use" rows of
    // alternativesPane() do.
    if (!buttonKey.isEmpty())
        button->setObjectName(buttonKey);
    button->setEnabled(enabled);
    ThemeRoles::makeTextButton(button, Palette::kAccent);
    line->addWidget(button, 0, Qt::AlignVCenter);
    column.add(row);
    return button;
}

// The lane comes from the selection, while the span and the clip come from the run. A selection
// without a lane gives an empty string.
MixEditRequests::VocalRect rectOf(const SelectedRollObject& selected, const VocalLineView& run)
{
    return {selected.lane.value_or(QString()), run.startDownbeat, run.endDownbeat, run.clipId};
}

}  // namespace

// What of the live mix the inspector shows: a change elsewhere (the playhead
// within one part, the heartbeat's reports) rebuilds nothing.
struct MixInspector::MixReading {
    QList<MixSegmentView> segments;
    QList<PlanIntentView> planIntents;
    bool planIntentsHonored = false;
    QHash<QString, ClipDirectoryEntry> clipDirectory;
    MashupObservabilityState mashupState;
    qint64 mashupStateRevision = 0;
    // Records only whether a live transition exists, so a transition that merely moves on compares
    // equal.
    bool transitioning = false;
    // The index of the playing part stands in for the playhead position, which would differ on
    // nearly every playback signal.
    qint64 currentSegment = -1;

    // Compares every field. A field added above must also be filled in readMix(), or its changes
    // will not lead to a rebuild.
    bool operator==(const MixReading&) const = default;
};

// The mix, slot and requests pointers are dereferenced while the members are set up, so they must
// not be null. The regenerate store, the art and the clipboard may be.
MixInspector::MixInspector(Stores stores, bool asRail, QWidget* parent)
    : QWidget(parent)
    , _stores(stores)
    , _mix(stores.mix)
    , _slot(stores.slot)
    , _regenerate(stores.regenerate)
    , _asRail(asRail)
    , _verbs(new InspectorVerbs(*stores.mix, *stores.slot, *stores.requests, this))
    , _scroll(new QScrollArea(this))
{
    setObjectName(asRail ? QStringLiteral("mix_inspector_rail") : QStringLiteral("mix_inspector_sheet"));
    // The regenerate store is optional, so it is handed over as a pointer that may be null instead
    // of a constructor reference.
    _verbs->setRegenerateStore(stores.regenerate);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content takes the width of the viewport, which is why the panel can do without a
    // horizontal scroll bar.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(_scroll);
    ThemeRoles::setBackground(this, Palette::kSurface);

    // Both mix signals go through the comparison in onMixChanged(). The slot, the regenerate store
    // and the verbs are connected to rebuild() directly, because MixReading holds none of their
    // state and would hide their changes.
    connect(_mix, &MixStore::contentChanged, this, &MixInspector::onMixChanged);
    connect(_mix, &MixStore::playbackChanged, this, &MixInspector::onMixChanged);
    connect(_slot, &InspectorActionSlot::changed, this, &MixInspector::rebuild);
    if (_regenerate)
        connect(_regenerate, &RegenerateStore::changed, this, &MixInspector::rebuild);
    connect(_verbs, &InspectorVerbs::changed, this, &MixInspector::rebuild);
    if (stores.art) {
        // Art arrives clip by clip, so only the picture of the selection's headline clip is worth
        // a rebuild.
        connect(stores.art, &AlbumArtImages::artChanged, this, [this](const QString& clipId) {
            if (_mix && _selected && InspectorTargets::headlineClipId(_mix->segments(), *_selected) == clipId)
                rebuild();
        });
    }
}

// Defined here because the unique_ptr to MixReading needs the complete type to delete it, and the
// header only declares that type.
MixInspector::~MixInspector() = default;

// The width starts at 0, so this is false until setWindowWidth() has been called, even for the
// host. At 1279 pixels a host cannot edit, at 1280 it can.
bool MixInspector::canEdit() const
{
    return _isHost && isWideWindow(_windowWidth);
}

void MixInspector::setSelection(const SelectedRollObject& selected, bool outsideWindow)
{
    // Must be worked out before _selected is overwritten below. An optional without a value counts
    // as different.
    const bool different = !_selected || !(*_selected == selected);
    _selected = selected;
    _outsideWindow = outsideWindow;
    // Runs for an unchanged selection too, because outsideWindow may have changed on its own.
    rebuild();
    // When the details section was left open, a newly selected main part asks for the engine state
    // at once instead of waiting for a press on the section. Selecting the same object again does
    // not ask again.
    if (different && selected.kind == RollObjectKind::compseg && InspectorDetailsSection::rememberedExpanded())
        askEngineState();
}

void MixInspector::setScrollBarShown(bool shown)
{
    _scroll->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void MixInspector::setHost(bool isHost)
{
    if (_isHost == isHost)
        return;
    _isHost = isHost;
    rebuild();
}

void MixInspector::setWindowWidth(qreal width)
{
    // Only crossing the width limit matters. For a host, going from 1300 to 1400 rebuilds nothing,
    // while 1300 to 1200 removes the edit controls. For anyone else canEdit() stays false and no
    // width causes a rebuild.
    const bool couldEdit = canEdit();
    _windowWidth = width;
    if (canEdit() != couldEdit)
        rebuild();
}

MixInspector::MixReading MixInspector::readMix() const
{
    MixReading reading;
    reading.segments = _mix->segments();
    reading.planIntents = _mix->planIntents();
    reading.planIntentsHonored = _mix->planIntentsHonored();
    reading.clipDirectory = _mix->clipDirectory();
    reading.mashupState = _mix->mashupState();
    reading.mashupStateRevision = _mix->mashupStateRevision();
    reading.transitioning = _mix->liveTransition().has_value();
    // Uses the segments copied above, so the index belongs to the list it is stored with.
    reading.currentSegment = InspectorTargets::currentSegmentIndex(reading.segments, _mix->currentDownbeat());
    return reading;
}

void MixInspector::onMixChanged()
{
    if (!_mix)
        return;
    // The reading is only compared here; rebuild() takes and stores its own. Before the first
    // selection none is stored, so each signal goes on to rebuild() and ends at its guard.
    MixReading reading = readMix();
    if (_lastReading && *_lastReading == reading)
        return;
    rebuild();
}

// Sends the request first and records whether that worked, so that the rebuild at the end can show
// the outcome. Both flags keep their values when the selection changes, and mainPart() receives
// them on each build.
void MixInspector::askEngineState()
{
    _engineStateSent = _stores.requests->sendGetEngineState().ok();
    _engineStateAsked = true;
    rebuild();
}

void MixInspector::rebuild()
{
    // The stores are held as QPointers and turn null when a store is destroyed. The build code
    // uses _mix, _slot and _selected without further checks and relies on this guard.
    if (!_mix || !_slot || !_selected)
        return;
    // Stored before the widgets are built, so the next mix signal is compared with what this build
    // shows.
    _lastReading = std::make_unique<MixReading>(readMix());
    // The new content is complete before it goes into the scroll area, so a half-built panel is
    // not shown.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(kPadding, _asRail ? kPadding : kSheetTopPadding, kPadding, kPadding);
    layout->setSpacing(6);
    InspectorColumn column(layout);
    build(column);
    layout->addStretch(1);

    // Must be read before the old content is taken out, since the bar's range follows the content
    // and its value could be lost.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // takeWidget() hands the ownership over, so the old content has to be deleted here. Calling
    // setWidget() alone would delete it on the spot.
    if (QWidget* old = _scroll->takeWidget()) {
        // The press that led here may still be running in one of its buttons.
        old->hide();
        old->deleteLater();
    }
    _scroll->setWidget(content);
    // Puts the reader back at the same place, so that a store signal does not make the panel jump
    // to the top. Qt limits the value to the bar's range.
    _scroll->verticalScrollBar()->setValue(scrolled);
}

void MixInspector::build(InspectorColumn& column)
{
    const SelectedRollObject& selected = *_selected;
    InspectorFactsBuilder facts(*_mix, selected, column);
    facts.header(_stores.art, _onClose);
    // For such a part the note replaces both the body and its edit controls. The saved requests,
    // the notice and the running line below are still shown.
    if (_outsideWindow) {
        column.note(QStringLiteral("Details load only for parts close to what's playing. This one is still in the mix."),
                    QStringLiteral("inspector_outside_window"));
    } else {
        switch (selected.kind) {
        case RollObjectKind::compseg: {
            const auto body = facts.mainPart({_engineStateAsked, _engineStateSent});
            if (body.details) {
                // Opening the section asks for fresh state; closing it sends nothing. The request
                // rebuilds the panel while the section is still emitting this signal, which works
                // because rebuild() defers the deletion of the old content.
                connect(body.details, &InspectorDetailsSection::toggled, this, [this](bool open) {
                    if (open)
                        askEngineState();
                });
            }
            // The segment is empty when the builder found no part for the selection, and then
            // there is nothing to edit.
            if (body.segment && canEdit())
                regenerateSection(column, *body.segment);
            break;
        }
        case RollObjectKind::secondaryMain: {
            const auto body = facts.alternativeSong();
            // The selection's original index is the option sent to switchMain(), so without it
            // there is no button.
            if (body.segment && canEdit() && selected.original) {
                QPushButton* use = column.button(QStringLiteral("Use this song"), QStringLiteral("inspector_switch_main"), true);
                // Both numbers are copied because the press comes long after the local body is
                // gone.
                const qint64 part = body.segment->compsegIndex;
                const qint64 option = *selected.original;
                connect(use, &QPushButton::clicked, this, [this, part, option] { _verbs->switchMain(part, option); });
            }
            break;
        }
        case RollObjectKind::vocalRect: {
            const auto body = facts.vocalRun();
            if (body.run && canEdit())
                vocalControls(column, *body.run);
            break;
        }
        case RollObjectKind::transition:
            facts.transition();
            break;
        }
    }
    facts.savedRequests();
    // Only a host in a narrow window gets this note. Someone who is not the host could not edit in
    // a wide window either.
    if (_isHost && !canEdit())
        column.note(QStringLiteral("Editing needs a tablet or computer."), QStringLiteral("inspector_phone_editing_note"));
    noticeLine(column);
    runningLine(column);
}

void MixInspector::regenerateSection(InspectorColumn& column, const MixSegmentView& segment)
{
    const qint64 part = segment.compsegIndex;
    // The playing part itself does not count as ahead: while part 4 plays, part 4 is disabled and
    // part 5 is enabled.
    const bool ahead = part > InspectorTargets::currentSegmentIndex(_mix->segments(), _mix->currentDownbeat());
    // The store counts as busy only when it works on this very part. The slot names just the
    // running verb, so while it runs a regenerate the busy button is shown for every selected
    // part.
    const bool storeBusy = _regenerate && _regenerate->regenerating() && _regenerate->compsegIndex() == part;
    if (storeBusy || _slot->runningVerb() == InspectorVerbs::kRegenerate) {
        column.button(QStringLiteral("Regenerating…"), QStringLiteral("inspector_regenerate_busy"), false);
    } else {
        QPushButton* button = column.button(InspectorVerbs::kRegenerate, QStringLiteral("inspector_regenerate"), ahead);
        connect(button, &QPushButton::clicked, this, [this, part] { _verbs->regenerate(part); });
    }
    if (!ahead)
        column.note(QStringLiteral("Only parts that haven't played yet can be regenerated."));
    if (!_regenerate)
        return;
    if (const auto& error = _regenerate->regenerateError()) {
        column.text(*error, kNoticeColor, QStringLiteral("inspector_regenerate_error"));
        if (const auto& message = _regenerate->regenerateErrorMessage()) {
            // The caller may supply its own clipboard; otherwise the system one is used.
            Clipboard& clipboard = _stores.clipboard ? *_stores.clipboard : Clipboard::system();
            column.add(new FailureDetails(*message, false, clipboard));
        }
    }
    // The store holds the result of one part. Without the index check its versions would be
    // offered under whichever part is selected.
    if (_regenerate->regenerateCompleted() && _regenerate->compsegIndex() == part)
        regenerateOptions(column);
}

void MixInspector::regenerateOptions(InspectorColumn& column)
{
    column.heading(QStringLiteral("Other vocal versions for this part"));
    if (_regenerate->seedVariationPerturbed() == false)
        column.text(QStringLiteral("These versions may sound the same."), kNoticeColor);
    // The id is copied into each press handler, so a press refers to the run whose options were on
    // screen. Without an id the Apply and Keep buttons are disabled, so the empty fallback in
    // their handlers is not reached by a click.
    const std::optional<QString> progressId = _regenerate->progressEventId();
    // The seed names the row and is what a press sends, while the alternative index is only shown.
    // With seed 42 and index 2 the row is inspector_alt_42, its title is made from 2 and the press
    // applies 42.
    for (const CompsegAlternative& option : _regenerate->alternatives()) {
        const QString seed = QString::number(option.rngSeed);
        const QString quality = option.qualityScore ? fixed(*option.qualityScore, 3) : QStringLiteral("Unavailable");
        // The mean rating is optional; when it is missing, a text with the quality alone is used.
        const QString line = option.meanRating
            ? ProductCopy::mixInspectorRegenerateQualityMean(quality, fixed(*option.meanRating, 3))
            : ProductCopy::mixInspectorRegenerateQuality(quality);
        QPushButton* apply = paneRow(column, QStringLiteral("inspector_alt_") + seed,
                                     ProductCopy::mixInspectorRegenerateOption(QString::number(option.alternativeIndex)),
                                     ThemeColors::kPrimaryText, line, InspectorVerbs::kApply,
                                     QStringLiteral("inspector_alt_apply_") + seed, progressId.has_value());
        const qint64 rngSeed = option.rngSeed;
        connect(apply, &QPushButton::clicked, this, [this, progressId, rngSeed] {
            _verbs->applyAlternative(progressId.value_or(QString()), rngSeed);
        });
    }
    QPushButton* keep = column.button(InspectorVerbs::kKeepOriginal, QStringLiteral("inspector_keep_original"),
                                      progressId.has_value(), false);
    connect(keep, &QPushButton::clicked, this, [this, progressId] { _verbs->keepOriginal(progressId.value_or(QString())); });
}

void MixInspector::vocalControls(InspectorColumn& column, const VocalLineView& run)
{
    // A copy, since the handlers below outlive this build and _selected may have changed by the
    // time one is called.
    const SelectedRollObject selected = *_selected;
    const MixEditRequests::VocalRect rect = rectOf(selected, run);
    auto* buttons = new QWidget;
    // One row that wraps where the panel is too narrow for all four.
    auto* row = new ChipFlowLayout(buttons, 8);
    row->setContentsMargins(0, 4, 0, 4);
    // One entry per button, so that the loop below can build them all alike. A filled entry gets
    // the stronger button style.
    struct Verb {
        QString text;
        const char* key;
        std::function<void()> press;
        bool filled;
    };
    // Only the index of the part is kept, because a pointer into the segment list may no longer
    // hold when a button is pressed. It has no value when no part owns the vocal, and each user of
    // it must allow for that.
    const std::optional<qint64> owning = [&]() -> std::optional<qint64> {
        const MixSegmentView* part = InspectorTargets::owningPart(_mix->segments(), selected);
        return part ? std::optional(part->compsegIndex) : std::nullopt;
    }();
    const Verb verbs[] = {
        {InspectorVerbs::kNextVocal, "inspector_vocal_advance", [this, selected] { _verbs->nextVocal(selected); }, true},
        {InspectorVerbs::kReject, "inspector_vocal_dismiss", [this, rect] { _verbs->reject(rect); }, true},
        {InspectorVerbs::kExtend, "inspector_vocal_extend", [this, rect] { _verbs->extend(rect); }, true},
        {InspectorVerbs::kShowAlternatives, "inspector_vocal_alternatives",
         [this, selected, owning] { _verbs->showAlternatives(selected, owning); }, false},
    };
    for (const Verb& verb : verbs) {
        auto* button = new QPushButton(verb.text, buttons);
        button->setObjectName(QString::fromLatin1(verb.key));
        if (verb.filled)
            ThemeRoles::makeFilledButton(button);
        else
            ThemeRoles::makeTextButton(button, Palette::kAccent);
        // connect() stores a copy of the function, so the handler stays valid after the local
        // table is gone.
        connect(button, &QPushButton::clicked, this, verb.press);
        row->addWidget(button);
    }
    column.add(buttons);
    alternativesPane(column, owning);
    rejectedPane(column, owning);
}

void MixInspector::alternativesPane(InspectorColumn& column, std::optional<qint64> owningPart)
{
    // The verbs object keeps the loaded alternatives together with the selection they were asked
    // for. They stay loaded when another object is selected, but show only while the selection
    // equals that one.
    if (_verbs->vocalAlternativesFor() != _selected || _verbs->vocalAlternatives().isEmpty())
        return;
    column.heading(QStringLiteral("Vocals that fit this part"));
    // Taken now for the handlers, so a swap names the reference this list was shown for.
    const std::optional<QString> segref = _selected->segref;
    for (const SegmentrefAlternative& entry : _verbs->vocalAlternatives()) {
        const InspectorVerbs::AlternativeRow row = InspectorVerbs::AlternativeRow::of(entry);
        const std::optional<int> segment = row.segmentIndex ? std::optional(int(*row.segmentIndex)) : std::nullopt;
        const QString title = alternativePreviewLabel(row.previewLabel, row.clipId.value_or(QString()), segment);
        const QString score = fixed(row.score, 2);
        const QString key = QStringLiteral("inspector_alt_vocal_") + row.keySuffix();
        // A rejected entry stays in the list in grey and offers Restore in place of Use.
        if (row.rejected) {
            QPushButton* restore = paneRow(column, key, title, Palette::kSecondaryText,
                                           ProductCopy::mixInspectorRejectedAlternativeScore(score), InspectorVerbs::kRestore,
                                           QStringLiteral("inspector_alt_restore_") + row.keySuffix(),
                                           row.clipId && row.segmentIndex);
            // The handler reads both optionals unchecked. That holds because the button above is
            // enabled only when both have a value; keep the two conditions in step.
            connect(restore, &QPushButton::clicked, this, [this, owningPart, row] {
                _verbs->restore(owningPart, *row.clipId, *row.segmentIndex);
            });
        } else {
            // A swap needs only the clip id to be offered, so a row without a segment index can
            // still be used.
            QPushButton* use = paneRow(column, key, title, ThemeColors::kPrimaryText,
                                       ProductCopy::mixInspectorAlternativeScore(score), QStringLiteral("Use"), {},
                                       row.clipId.has_value());
            connect(use, &QPushButton::clicked, this, [this, owningPart, segref, row] {
                // Without its part the vocal cannot be named to the engine; nothing is sent.
                if (owningPart)
                    _verbs->swap(*owningPart, segref, row);
            });
        }
    }
}

void MixInspector::rejectedPane(InspectorColumn& column, std::optional<qint64> owningPart)
{
    // The part is looked up by its index, so a missing owner, an unknown index and an empty list
    // all end in no pane at all.
    const MixSegmentView* part = owningPart ? InspectorTargets::segmentOf(_mix->segments(), *owningPart) : nullptr;
    if (!part || part->rejectedVocalSegments.isEmpty())
        return;
    // A second builder on the same column, used here only to turn clip ids into names.
    InspectorFactsBuilder names(*_mix, *_selected, column);
    column.heading(QStringLiteral("Rejected vocals for this part"));
    for (const RejectedVocalSegment& rejected : part->rejectedVocalSegments) {
        // The clip id alone may repeat, since one clip can have several rejected segments. Clip
        // abc with segment 3 gives inspector_restore_abc_3.
        const QString suffix = rejected.clipId + QLatin1Char('_') + QString::number(rejected.segmentIndex);
        QPushButton* restore = paneRow(column, QStringLiteral("inspector_rejected_") + suffix,
                                       names.clipIdentity(rejected.clipId), Palette::kSecondaryText,
                                       ProductCopy::mixInspectorSegment(QString::number(rejected.segmentIndex)),
                                       InspectorVerbs::kRestore, QStringLiteral("inspector_restore_") + suffix, true);
        // Copied because the loop variable refers into the store's list, which may have changed by
        // the time of the press.
        const QString clipId = rejected.clipId;
        const qint64 segmentIndex = rejected.segmentIndex;
        connect(restore, &QPushButton::clicked, this,
                [this, owningPart, clipId, segmentIndex] { _verbs->restore(owningPart, clipId, segmentIndex); });
    }
}

void MixInspector::noticeLine(InspectorColumn& column)
{
    const std::optional<QString>& notice = _verbs->notice();
    if (!notice) {
        // Forgetting the text lets the same notice be announced again if it comes back later.
        _announcedNotice.clear();
        return;
    }
    QLabel* label = column.text(*notice, kNoticeColor, QStringLiteral("inspector_notice"));
    label->setAccessibleName(*notice);
    // Details made of blanks only count as none.
    if (!_verbs->noticeDetails().trimmed().isEmpty()) {
        Clipboard& clipboard = _stores.clipboard ? *_stores.clipboard : Clipboard::system();
        auto* details = new FailureDetails(_verbs->noticeDetails(), false, clipboard);
        details->setObjectName(QStringLiteral("inspector_notice_details"));
        column.add(details);
    }
    // Each rebuild makes a new label for the same notice. Without this comparison a screen reader
    // would repeat the text after every store change.
    if (*notice != _announcedNotice) {
        _announcedNotice = *notice;
        QAccessibleEvent announce(label, QAccessible::Alert);
        QAccessible::updateAccessibility(&announce);
    }
}

void MixInspector::runningLine(InspectorColumn& column)
{
    const std::optional<QString>& verb = _slot->runningVerb();
    if (!verb)
        return;
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto* spinner = new QProgressBar(row);
    // An empty range makes the bar a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(16, 16);
    line->addWidget(spinner);
    QLabel* text = plainLabel(ProductCopy::mixInspectorActionRunningShort(*verb), row);
    ThemeRoles::makeCaption(text);
    line->addWidget(text, 1);
    // Screen readers get a separate text for the whole row, since the spinner itself says nothing.
    row->setAccessibleName(ProductCopy::mixInspectorActionRunning(*verb));
    column.add(row);
}
