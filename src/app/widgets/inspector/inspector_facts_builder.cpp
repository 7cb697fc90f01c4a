/*
 * Turns the selected object and the live mix into rows of an inspector column. The body methods
 * look their object up in the mix again; if it is gone they write one sentence and return an empty
 * Body. Otherwise they write the main facts, open a Details section for the rest, and return what
 * they found with that section so that the caller can add to it. The header and the saved requests
 * stand apart from this and return nothing. Rows appear in the order of the calls, so the caller
 * decides the layout from top to bottom.
 */
#include "widgets/inspector/inspector_facts_builder.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/clip/clip_id.h"
#include "services/album_art/album_art_images.h"
#include "state/mix_store.h"
#include "utils/inspector_fact_text.h"
#include "utils/inspector_targets.h"
#include "widgets/inspector/inspector_column.h"
#include "widgets/inspector/inspector_details_section.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include "widgets/tiles/painted_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {

constexpr int kArtSide = 48;

using InspectorFactText::fixed;

// There is no default case, so a compiler that checks switches can point out a kind added to the
// enum later. The empty string at the end covers a value outside the listed kinds.
QString kindLabel(const SelectedRollObject& selected)
{
    switch (selected.kind) {
    case RollObjectKind::compseg:
        return QStringLiteral("Main song");
    case RollObjectKind::secondaryMain:
        return QStringLiteral("Alternative song");
    case RollObjectKind::transition:
        return QStringLiteral("Transition");
    case RollObjectKind::vocalRect:
        return InspectorFactText::vocalLaneLabel(selected.lane);
    }
    return {};
}

// Paints the square in logical units on a pixmap sized in device pixels. At a ratio of 2 the
// pixmap is 96 by 96 pixels, yet the painter still draws in a 48 by 48 box. The ratio has to be
// set before the painter is opened, or the drawing would fill only a quarter of the area.
QPixmap artPixmap(AlbumArtImages* images, const std::optional<QString>& clipId, qreal ratio)
{
    QPixmap pixmap(QSize(kArtSide, kArtSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(QColor::fromRgba(Palette::kSurface));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const ClipArt art = clipId ? artOf(images, *clipId) : ClipArt{};
    const QRectF box(0, 0, kArtSide, kArtSide);
    // Any state but Ready gets the note, drawn in the middle 24 by 24 of the box: 48 less 12 on
    // each side.
    if (art.state == ClipArt::State::Ready)
        painter.drawImage(box, art.image);
    else
        PaintedIcons::musicNote(painter, box.adjusted(12, 12, -12, -12), QColor::fromRgba(Palette::kSecondaryText));
    return pixmap;
}

// Names only the first artist: artists A and B with the title T give "A - T". Without artists the
// title stands alone. The clip id goes along so that the helper has something to fall back on.
QString referenceLabel(const MashupRefView& reference)
{
    QString label = reference.title;
    if (!reference.artists.isEmpty())
        label = reference.artists.first() + QStringLiteral(" - ") + reference.title;
    return clipLabelOrPlaceholder(label, reference.clipId);
}

// The layout of a new block of lines under one stable key (its parent widget).
QVBoxLayout* keyedBlock(const QString& key)
{
    // Created without a parent, so whoever calls this must place the widget. Both users fill the
    // layout first and then pass its `parentWidget()` to a column's `add`.
    auto* block = new QWidget;
    block->setObjectName(key);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);
    return layout;
}

}  // namespace

// Stores references, not copies: the mix, the selection and the column must all outlive the
// builder.
InspectorFactsBuilder::InspectorFactsBuilder(const MixStore& mix, const SelectedRollObject& selected,
                                             InspectorColumn& column)
    : _mix(mix)
    , _selected(selected)
    , _column(column)
    , _lookup(&mix)
{
}

// Builds one row of art, names and close button. The names take the stretch, which keeps the
// button at the far end however short the text is.
void InspectorFactsBuilder::header(AlbumArtImages* art, const std::function<void()>& onClose)
{
    // May be none, for instance when the selection no longer leads to a clip. Both the art and the
    // names below depend on it.
    const std::optional<QString> clipId = InspectorTargets::headlineClipId(_mix.segments(), _selected);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);

    auto* picture = new QLabel(row);
    picture->setFixedSize(kArtSide, kArtSide);
    picture->setTextFormat(Qt::PlainText);
    // Painted once, at the pixel ratio known now. Nothing here repaints it, so art that becomes
    // ready later shows only when the header is built again.
    picture->setPixmap(artPixmap(art, clipId, row->devicePixelRatioF()));
    line->addWidget(picture, 0, Qt::AlignTop);

    auto* names = new QWidget(row);
    auto* column = new QVBoxLayout(names);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const QString kind = kindLabel(_selected);
    QLabel* kindText = plainLabel(kind, names);
    QFont small = TypeScale::appFont(TypeScale::kSmallPx);
    small.setWeight(QFont::DemiBold);
    kindText->setFont(small);
    ThemeRoles::setTextColor(kindText, Palette::kSecondaryText);
    column->addWidget(kindText);
    // The label carried by the selection is only the fallback. When a clip was found, the
    // directory's name replaces it and the artist line becomes available.
    QString identity = _selected.label.value_or(QString());
    QString artists;
    if (clipId) {
        const ClipDisplay& song = _lookup.display(*clipId);
        identity = song.identityLabel;
        artists = song.artistLine;
    }
    QLabel* identityText = plainLabel(identity, names);
    identityText->setObjectName(QStringLiteral("inspector_identity"));
    ThemeRoles::setTextColor(identityText, ThemeColors::kPrimaryText);
    column->addWidget(identityText);
    // Collects the visible texts for the accessible name, so that a screen reader can announce
    // them as one: "Main song, T, A". The artists are appended only when there are some, which
    // avoids a trailing comma.
    QStringList spoken{kind, identity};
    if (!artists.isEmpty()) {
        QLabel* artistText = plainLabel(artists, names);
        ThemeRoles::makeCaption(artistText);
        column->addWidget(artistText);
        spoken.append(artists);
    }
    names->setAccessibleName(spoken.join(QStringLiteral(", ")));
    line->addWidget(names, 1);

    auto* close = new QToolButton(row);
    close->setObjectName(QStringLiteral("inspector_close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setIcon(themeIcon(ThemeIcon::close, QColor::fromRgba(Palette::kSecondaryText)));
    close->setAutoRaise(true);
    // The callback is copied into the lambda, so the caller's function object needn't live as long
    // as the button. With an empty callback a click does nothing.
    QObject::connect(close, &QToolButton::clicked, close, [onClose] {
        if (onClose)
            onClose();
    });
    line->addWidget(close, 0, Qt::AlignTop);
    _column.add(row);
}

// The section lands at the point the column has reached, so the main facts must be written before
// this call. The returned pointer doesn't pass ownership to the caller.
InspectorDetailsSection* InspectorFactsBuilder::details()
{
    auto* section = new InspectorDetailsSection;
    _column.add(section);
    return section;
}

// Writes only the rows the clip directory can fill: an unknown clip adds nothing, and a missing
// tempo or key drops its own row. `tempoLabel` differs by caller because the main part also shows
// the tempo it plays at, so the song's own tempo needs a distinct name there. It is read as
// Latin-1.
void InspectorFactsBuilder::songFacts(const QString& clipId, const char* tempoLabel)
{
    const ClipDirectoryEntry* entry = _mix.clipDirectoryEntry(clipId);
    if (!entry)
        return;
    if (entry->bpm)
        _column.fact(QString::fromLatin1(tempoLabel), fixed(*entry->bpm, 1));
    // The Camelot code only accompanies a key. An entry with a code but no key gets no row.
    if (entry->key)
        _column.fact(QStringLiteral("Key"), entry->camelot ? ProductCopy::mixInspectorKeyValue(*entry->key, *entry->camelot)
                                                           : *entry->key);
}

InspectorFactsBuilder::Body InspectorFactsBuilder::mainPart(EngineDetail engine)
{
    Body body;
    // Null in two cases: the selection carries no part index, or the mix has no such part any
    // more. Both end in the same sentence.
    body.segment = _selected.compseg ? InspectorTargets::segmentOf(_mix.segments(), *_selected.compseg) : nullptr;
    if (!body.segment) {
        _column.text(QStringLiteral("That part is no longer in the mix."), ThemeColors::kPrimaryText);
        return body;
    }
    const MixSegmentView& segment = *body.segment;
    // This tempo belongs to the part in the mix, while `songFacts` below adds the one listed for
    // the song itself. The two can differ.
    _column.fact(QStringLiteral("Playing at"), ProductCopy::targetBpmValue(fixed(segment.bpm, 1)));
    songFacts(segment.instrumentalClipId, "Original BPM");
    _column.fact(QStringLiteral("Length"), InspectorFactText::lengthValue(segment.downbeats, segment.bpm));
    // A missing segment type goes in as an empty string, so the row is written either way and the
    // helper picks the wording.
    _column.fact(QStringLiteral("Energy"), InspectorFactText::energyLabel(segment.segmentType.value_or(QString())));

    body.details = details();
    InspectorColumn& more = body.details->body();
    more.fact(QStringLiteral("Part index"), QString::number(segment.compsegIndex));
    more.fact(QStringLiteral("Starts at"), ProductCopy::mixInspectorStartsAtValue(fixed(segment.startDownbeat, 1)));
    more.fact(QStringLiteral("Alternatives listed"), QString::number(segment.secondaryMains.size()));
    more.fact(QStringLiteral("Vocals scheduled"),
              ProductCopy::mixInspectorVocalsScheduledValue(QString::number(segment.sectionVocalLines.size()),
                                                            QString::number(segment.lineVocalLines.size())));
    // Comes last so that its varying number of blocks stays below the fixed facts of the section.
    engineDetail(more, segment, engine);
    return body;
}

// Works through the reasons for having nothing to list, from the most general to the most
// specific, and stops at the first that applies. Until the engine state was asked for, not even
// the heading appears.
void InspectorFactsBuilder::engineDetail(InspectorColumn& column, const MixSegmentView& segment, EngineDetail engine)
{
    if (!engine.asked)
        return;
    column.heading(QStringLiteral("Playing in this part"));
    const MashupObservabilityState& state = _mix.mashupState();
    // Revision 0 is taken to mean that no state has arrived. This must be checked before the part
    // index, or the index of a state not yet received would be compared as if it were real.
    if (_mix.mashupStateRevision() == 0) {
        column.text(engine.sent ? QStringLiteral("Loading…") : QStringLiteral("Not connected to the host."),
                    Palette::kSecondaryText, QStringLiteral("inspector_engine_detail_pending"));
        return;
    }
    // The state describes a single part. If it is for part 4 and part 3 is selected, its vocals
    // must not be listed under part 3.
    if (state.compsegIndex != segment.compsegIndex) {
        column.text(QStringLiteral("Details are only available for the part that's playing now."),
                    Palette::kSecondaryText, QStringLiteral("inspector_engine_detail_not_current"));
        return;
    }
    if (state.activeMashupRefs.isEmpty()) {
        column.text(QStringLiteral("No vocals are playing in this part right now."), Palette::kSecondaryText,
                    QStringLiteral("inspector_engine_detail_empty"));
        return;
    }
    for (qsizetype i = 0; i < state.activeMashupRefs.size(); ++i) {
        const MashupRefView& reference = state.activeMashupRefs[i];
        // The position makes the key, starting at `inspector_mash_ref_0`, so a clip that plays
        // twice still gets two distinct keys. The column object is just a wrapper around the
        // layout pointer; the block outlives it once it is added below.
        InspectorColumn facts(keyedBlock(QStringLiteral("inspector_mash_ref_") + QString::number(i)));
        facts.text(referenceLabel(reference), ThemeColors::kPrimaryText);
        facts.fact(QStringLiteral("Layer"), InspectorFactText::layerLabel(reference.stem));
        facts.fact(QStringLiteral("Pitch shift"), InspectorFactText::pitchShift(reference.shift));
        facts.fact(QStringLiteral("Offset in part"),
                   ProductCopy::mixInspectorOffsetValue(fixed(reference.offsetInCompseg, 1)));
        column.add(facts.layout()->parentWidget());
    }
}

// Needs a part index, a part that is still in the mix and an option with the selected index. If
// one of them is missing, the answer is the same sentence and an empty Body.
InspectorFactsBuilder::Body InspectorFactsBuilder::alternativeSong()
{
    Body body;
    const MixSegmentView* segment =
        _selected.compseg ? InspectorTargets::segmentOf(_mix.segments(), *_selected.compseg) : nullptr;
    // The header names the first option with this index; the facts name the same song.
    const auto option =
        segment && _selected.original ? InspectorTargets::optionOf(*segment, *_selected.original) : std::nullopt;
    if (!option) {
        _column.text(QStringLiteral("That song is no longer an option."), ThemeColors::kPrimaryText);
        return body;
    }
    // Set only once the option is found, so a caller that gets a segment can rely on the option
    // having been there too.
    body.segment = segment;
    _column.fact(QStringLiteral("Would switch at"), ProductCopy::compsegCardPart(QString::number(segment->compsegIndex)));
    songFacts(option->toClipId, "BPM");
    // An option without a base rating still gets this row, with words in place of the number.
    _column.fact(QStringLiteral("Transition rating"), option->baseRating ? fixed(*option->baseRating, 2)
                                                                         : QStringLiteral("Not a transition option"));
    body.details = details();
    body.details->body().fact(QStringLiteral("Option index"), QString::number(option->originalIndex));
    body.details->body().fact(QStringLiteral("Transition"),
                              option->isTransition ? QStringLiteral("Yes") : QStringLiteral("No"));
    return body;
}

// Fills `run` and leaves `segment` null. The run is held by value in the Body, unlike the segment
// pointer the other kinds return. The lane and the vocal ID shown come from the selection, the
// other facts from the run that was found.
InspectorFactsBuilder::Body InspectorFactsBuilder::vocalRun()
{
    Body body;
    body.run = InspectorTargets::selectedRun(_mix.segments(), _selected);
    if (!body.run) {
        _column.text(QStringLiteral("That vocal is no longer in the mix."), ThemeColors::kPrimaryText);
        return body;
    }
    const VocalLineView& run = *body.run;
    _column.fact(QStringLiteral("Lane"), InspectorFactText::vocalLaneLabel(_selected.lane));
    _column.fact(QStringLiteral("Span"),
                 ProductCopy::mixInspectorRangeValue(fixed(run.startDownbeat, 1), fixed(run.endDownbeat, 1)));
    if (!run.text.isEmpty())
        _column.fact(QStringLiteral("Lyrics"), run.text.toQString());
    // Zero or less counts as no measurement: 0 reads "Unavailable", while 0.5 is shown as a
    // number.
    _column.fact(QStringLiteral("Lyric quality"),
                 run.wordQuality > 0 ? fixed(run.wordQuality, 2) : QStringLiteral("Unavailable"));
    body.details = details();
    body.details->body().fact(QStringLiteral("Vocal ID"), _selected.segref.value_or(QStringLiteral("Unavailable")));
    // A run without a line index is presented as one that covers several lines.
    body.details->body().fact(QStringLiteral("Line index"), run.lineIndex ? QString::number(*run.lineIndex)
                                                                          : QStringLiteral("Several lines"));
    return body;
}

// Writes the rows whose values exist. Either end can be missing without hiding the other, but the
// tempo ramp needs both tempos, as a range with one end would say nothing.
InspectorFactsBuilder::Body InspectorFactsBuilder::transition()
{
    Body body;
    body.segment = _selected.compseg ? InspectorTargets::segmentOf(_mix.segments(), *_selected.compseg) : nullptr;
    if (!body.segment) {
        _column.text(QStringLiteral("That transition is no longer in the mix."), ThemeColors::kPrimaryText);
        return body;
    }
    const MixSegmentView& segment = *body.segment;
    if (segment.fromClipId)
        _column.fact(QStringLiteral("From"), _lookup.identity(segment.fromClipId));
    if (segment.toClipId)
        _column.fact(QStringLiteral("To"), _lookup.identity(segment.toClipId));
    if (segment.fromBpm && segment.toBpm)
        _column.fact(QStringLiteral("BPM ramp"),
                     ProductCopy::mixInspectorRangeValue(fixed(*segment.fromBpm, 1), fixed(*segment.toBpm, 1)));
    _column.fact(QStringLiteral("Length"), InspectorFactText::lengthValue(segment.downbeats, segment.bpm));
    // Three outcomes: no seam keeps this sentence, a rated seam shows the plain value, and an
    // unrated one shows the value in wording that marks it as provisional.
    QString rating = QStringLiteral("Not available for this transition.");
    if (segment.seam) {
        const QString value = fixed(segment.seam->baseRating, 2);
        rating = segment.seam->rated ? value : ProductCopy::mixInspectorSeamRatingProvisional(value);
    }
    _column.fact(QStringLiteral("Transition rating"), rating);
    if (_mix.liveTransition())
        _column.fact(QStringLiteral("Right now"), QStringLiteral("Transitioning"));

    body.details = details();
    InspectorColumn& more = body.details->body();
    // The Details section already exists here, so even this early return gives the caller a
    // complete Body.
    if (!segment.seam) {
        more.note(QStringLiteral("No per-criterion ratings are available here."));
        return body;
    }
    // Ratings are formatted with 3 and thresholds with 2, so the two groups differ in precision.
    for (const auto& [key, value] : segment.seam->ratings.entries())
        more.fact(InspectorFactText::ratingLabel(key), fixed(value, 3));
    for (const auto& [key, value] : segment.seam->thresholds.entries())
        more.fact(InspectorFactText::thresholdLabel(key), fixed(value, 2));
    more.note(QStringLiteral("Detailed placement scores aren't kept, so they can't be shown."));
    return body;
}

// Checks first, so that no divider or heading is left standing without requests below it.
void InspectorFactsBuilder::savedRequests()
{
    if (!_mix.planIntentsHonored() || _mix.planIntents().isEmpty())
        return;
    _column.divider();
    _column.heading(QStringLiteral("Saved for upcoming parts"), QStringLiteral("inspector_plan_intents"));
    // The model turns its targets into lines but gets the wording through these two functions. The
    // first captures `this` for the clip lookup, so it must not be used after the builder is gone.
    const PlanIntentView::Label clipLabel = [this](const QString& clipId) { return _lookup.identity(clipId); };
    const PlanIntentView::Label energyLabel = [](const QString& code) { return InspectorFactText::energyLabel(code); };
    for (const PlanIntentView& intent : _mix.planIntents()) {
        // Keyed by the request's id and not by its position, so a block keeps its key when
        // requests before it disappear.
        InspectorColumn lines(keyedBlock(QStringLiteral("inspector_plan_intent_") + intent.intentId));
        lines.text(InspectorFactText::planIntentKind(intent.type), ThemeColors::kPrimaryText);
        if (const auto binding = InspectorFactText::planIntentBinding(intent.binding))
            lines.note(*binding);
        for (const QString& target : intent.targetLines(clipLabel, energyLabel))
            lines.note(target);
        _column.add(lines.layout()->parentWidget());
    }
}
