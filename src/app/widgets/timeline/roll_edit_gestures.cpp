/*
 * Turns drags and taps on the timeline into edit requests and shows what came of them. A drag
 * starts by choosing between panning, nothing and a session that remembers what lay under the
 * pointer; updates add up its travel, and the end picks extend, dismiss, advance or undo from
 * direction and speed. Vocal edits and main switches are marked pending in the store before they
 * are sent, and the coroutine that awaits the reply takes the mark back when the request fails.
 * Undo sets no mark. Replies can arrive after this object is gone, so each coroutine checks for
 * that before it touches a member.
 */
#include "widgets/timeline/roll_edit_gestures.h"

#include "constants/lane_ids.h"
#include "models/mix/mix_segment_view.h"
#include "services/mix/roll_edit_request.h"
#include "state/mix_store.h"
#include "tutorial/record_tutorial_gesture.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/edit_refusal_copy.h"
#include "utils/failure_copy.h"
#include "utils/timeline/roll_lane_geometry.h"
#include "utils/timeline/vocal_rect_hit.h"
#include "utils/timeline/vocal_runs.h"
#include "utils/undo_copy.h"
#include "widgets/timeline/roll_edit_copy.h"
#include "widgets/timeline/roll_messages.h"

#include <QPointer>
#include <QCoroTask>

namespace {

const QString kPianoRollTag = QStringLiteral("pianoRoll");

bool isVocalLane(const QString& lane)
{
    return lane == LaneIds::kLine || lane == LaneIds::kSection;
}

}  // namespace

RollEditGestures::RollEditGestures(MixStore& store, RollEditSender* sender, RollMessages& messages, Hooks hooks,
                                   QObject* parent)
    : QObject(parent)
    , _store(store)
    , _edits(sender)
    , _messages(messages)
    , _hooks(std::move(hooks))
{
}

RollEditGestures::~RollEditGestures() = default;

// Decides who gets the drag, from what is true when it starts. The lane, the run and the playhead
// are kept in the session, so a later change of the view or the position does not move the gesture
// to another target.
RollEditGestures::DragRoute RollEditGestures::dragStart(Qt::Orientation axis, const DragStart& start)
{
    // A session left from an earlier drag must not collect the travel of this one, whichever route
    // is chosen.
    _session.reset();
    const bool horizontal = axis == Qt::Horizontal;
    // Where editing is not possible a horizontal drag still moves the view, while a vertical one
    // has no use.
    const DragRoute panOrNothing = horizontal ? DragRoute::pan : DragRoute::none;
    if (start.pinching)
        return DragRoute::none;
    if (start.readOnly || start.arrangeMode)
        return panOrNothing;
    const RollLaneGeometry geometry(start.height);
    if (start.point.y() >= geometry.bandTop())
        return panOrNothing;
    const RollLaneHit hit = geometry.hitTest(start.point.y());
    const QString lane = LaneIds::kAll[std::size_t(hit.laneIndex)];
    const double downbeat = start.view.downbeatAtX(start.point.x(), start.playhead, start.width);
    const auto halves = start.halves.constFind(lane);
    // The y is counted from the top of the lane. The halves tell overlapping runs apart; a lane
    // without an entry passes null.
    const std::optional<VocalRectHit> vocal =
        findVocalRectAt(_store.segments(), lane, downbeat, start.point.y() - geometry.laneTop(hit.laneIndex),
                        geometry.laneHeight(), halves == start.halves.constEnd() ? nullptr : &*halves);
    const bool followMode = start.view.isFollowMode();

    Session session;
    session.lane = lane;
    session.startPlayhead = start.playhead;
    if (vocal) {
        session.run = vocal->shown;
        session.line = vocal->line;
        session.segref = vocal->segref;
    }
    // A vertical drag becomes a session even where no run was hit; the swipe handlers deal with
    // the missing run at the end.
    if (!horizontal) {
        _session = std::move(session);
        return DragRoute::session;
    }
    // On a run in a vocal lane the drag is a session in either view mode, but swiping back to undo
    // only works while the view follows. On the main lane, outside follow mode, it pans instead.
    if (vocal) {
        if (lane == LaneIds::kMain && !followMode)
            return DragRoute::pan;
        session.undoAllowed = isVocalLane(lane) && followMode;
        _session = std::move(session);
        return DragRoute::session;
    }
    // Nothing was hit, so there is nothing to extend and only a backwards swipe has a meaning. The
    // session stays undecided until the first movement shows the direction.
    if (isVocalLane(lane) && followMode) {
        session.undoAllowed = true;
        session.undecided = true;
        _session = std::move(session);
        return DragRoute::session;
    }
    return DragRoute::pan;
}

// Returns true only when an undecided session is given up because its first movement went
// forwards. A delta of 0 decides nothing. Once the first movement went backwards the session
// stays, even if the pointer turns round later.
bool RollEditGestures::dragUpdate(Qt::Orientation, double delta)
{
    if (!_session)
        return false;
    if (_session->undecided && delta != 0) {
        if (delta > 0) {
            _session.reset();
            return true;
        }
        _session->undecided = false;
    }
    _session->travel += delta;
    return false;
}

void RollEditGestures::dragEnd(Qt::Orientation axis, double velocity)
{
    if (!_session)
        return;
    // Taken out and cleared before acting, so a second end for the same drag finds no session and
    // does nothing.
    const Session session = std::move(*_session);
    _session.reset();
    const double travel = session.travel;
    // Speed or distance alone is enough: a quick flick counts although it covered little ground,
    // and a slow drag counts once it reaches `kSwipeDistance`, the exact value included. The speed
    // has to exceed its limit. The two can disagree, for instance in a long drag forwards that
    // ends in a flick back, so both may be true.
    const bool backwards = velocity < -kSwipeVelocity || travel <= -kSwipeDistance;
    const bool forwards = velocity > kSwipeVelocity || travel >= kSwipeDistance;
    if (axis == Qt::Horizontal) {
        if (session.undoAllowed && backwards)
            undoSwipe();
        else if (forwards)
            acceptSwipe(session, VocalEditKind::extend);
        return;
    }
    // Vertically, backwards is up and dismisses, forwards is down and advances to another vocal.
    // Backwards is asked first and wins if both are true.
    if (backwards)
        acceptSwipe(session, VocalEditKind::dismiss);
    else if (forwards)
        advanceSwipe(session);
}

// The checks run from general to particular, and each one that stops the swipe leaves the store
// unmarked. Being offline is reported even where no run was hit; a miss while connected stays
// silent.
void RollEditGestures::acceptSwipe(const Session& session, VocalEditKind kind)
{
    if (!_store.isConnected()) {
        _messages.showDisconnected();
        return;
    }
    if (!session.run)
        return;
    if (session.lane == LaneIds::kMain) {
        haptic();
        _messages.showSnack(RollEditCopy::kMainLaneNotEditable);
        return;
    }
    // A dismissal that hit a line is about that line, while an extension is about the whole run.
    // With a run over 8–16, a touched line over 8–10 and the playhead at 12, dismissing is turned
    // down as already played but extending goes through.
    const bool lineCounts = kind == VocalEditKind::dismiss && session.line;
    const double end = lineCounts ? session.line->endDownbeat : session.run->endDownbeat;
    if (end <= session.startPlayhead) {
        haptic();
        _messages.showSnack(RollEditCopy::kAlreadyPlayed);
        return;
    }
    if (kind == VocalEditKind::dismiss)
        dismiss(session.lane, *session.run, session.line);
    else
        extend(session.lane, *session.run);
}

// Looks for the run before the connection, so a downward swipe on an empty spot says nothing even
// when offline.
void RollEditGestures::advanceSwipe(const Session& session)
{
    if (!session.run)
        return;
    if (!_store.isConnected()) {
        _messages.showDisconnected();
        return;
    }
    if (session.lane == LaneIds::kMain) {
        haptic();
        _messages.showSnack(RollEditCopy::kMainLaneNoAdvance);
        return;
    }
    if (session.run->endDownbeat <= session.startPlayhead) {
        haptic();
        _messages.showSnack(RollEditCopy::kAlreadyPlayed);
        return;
    }
    // The request names the vocal by its segref alone, with no compseg to fall back on, so without
    // one there is nothing to send.
    if (!session.segref) {
        haptic();
        _messages.showSnack(RollEditCopy::kUnclearVocal);
        return;
    }
    const QString key = VocalRuns::vocalRunKey(*session.run);
    // Marked before the request is sent, so the timeline can show the edit while the reply is
    // under way. The same lane and key go along to `sendMarked`, which needs both to take the mark
    // back.
    _store.setVocalEditPending(session.lane, key, VocalEditKind::advance);
    startDetached(sendMarked(session.lane, key,
                             RollEditRequests::advanceMashupVocal(session.lane, session.segref, std::nullopt),
                             RollEditCopy::kAdvanceAction, ReplyKind::advance),
                  kPianoRollTag, QStringLiteral("advance"));
}

void RollEditGestures::sectionAdvance(OffscreenSectionTarget target)
{
    if (!_store.isConnected()) {
        _messages.showDisconnected();
        return;
    }
    const QString key = VocalRuns::vocalRunKeyFor(target.clipId, target.segrefId, target.startDownbeat);
    _store.setVocalEditPending(LaneIds::kSection, key, VocalEditKind::advance);
    // The compseg only stands in when the target has no segref; the request never carries both.
    std::optional<qint64> compseg;
    if (!target.segrefId)
        compseg = target.compsegIndex;
    startDetached(sendMarked(LaneIds::kSection, key,
                             RollEditRequests::advanceMashupVocal(LaneIds::kSection, target.segrefId, compseg),
                             RollEditCopy::kAdvanceAction, ReplyKind::advance),
                  kPianoRollTag, QStringLiteral("advance"));
}

// There is no run to mark here, as the request names none: it asks for the last edit to be undone,
// wherever the swipe was made.
void RollEditGestures::undoSwipe()
{
    if (!_store.isConnected()) {
        _messages.showDisconnected();
        return;
    }
    startDetached(undo(), kPianoRollTag, QStringLiteral("undo"));
}

void RollEditGestures::followTap(QPointF point, double width, double height, double playhead, const RollViewport& view)
{
    const RollLaneGeometry geometry(height);
    const RollLaneHit hit = geometry.hitTest(point.y());
    // A tap between the tiles of the band does nothing, and no tap in the band reaches the lane
    // hook. The connection is not asked about first; if the switch fails, `switchMain` clears the
    // mark and shows why.
    if (hit.inBand) {
        const QList<MixSegmentView>& segments = _store.segments();
        const std::optional<RollBandHit> tile = geometry.bandTileAt(segments, point.x(), point.y(), view, playhead, width);
        if (!tile)
            return;
        const MixSegmentView& segment = segments[tile->segmentIndex];
        // Both indexes are copied out before the store is changed, so the reference into its
        // segments is not used after that.
        const qint64 compseg = segment.compsegIndex;
        const qint64 original = segment.secondaryMains[tile->alternativeIndex].originalIndex;
        _store.setSwitchPending(compseg);
        startDetached(switchMain(compseg, original), kPianoRollTag, QStringLiteral("switch"));
        return;
    }
    if (!_store.isConnected()) {
        _messages.showDisconnected();
        return;
    }
    if (_hooks.onLaneTap)
        _hooks.onLaneTap(LaneIds::kAll[std::size_t(hit.laneIndex)]);
}

void RollEditGestures::endColumnSecondaryTap(qint64 compsegIndex, qint64 originalIndex)
{
    _store.setSwitchPending(compsegIndex);
    startDetached(switchMain(compsegIndex, originalIndex), kPianoRollTag, QStringLiteral("switch"));
}

void RollEditGestures::extend(const QString& lane, const VocalLineView& run)
{
    // The key comes from the run as shown, so the mark applies to the whole rectangle.
    const QString key = VocalRuns::vocalRunKey(run);
    _store.setVocalEditPending(lane, key, VocalEditKind::extend);
    const VocalRectArgs args{run.clipId, lane, run.startDownbeat, run.endDownbeat, std::nullopt, std::nullopt};
    startDetached(sendMarked(lane, key, RollEditRequests::extendVocalRect(args), RollEditCopy::kExtendAction,
                             ReplyKind::vocalEdit),
                  kPianoRollTag, QStringLiteral("extend"));
}

void RollEditGestures::dismiss(const QString& lane, const VocalLineView& run, const std::optional<VocalLineView>& line)
{
    // A line with a key of its own is marked alone, and the display list then shows only its span
    // as dismissed. Without a line, or when the line has no key, the run's key is used and the
    // whole rectangle is marked.
    const std::optional<QString> lineKey = line ? VocalRuns::vocalLineKey(*line) : std::nullopt;
    const QString key = lineKey.value_or(VocalRuns::vocalRunKey(run));
    _store.setVocalEditPending(lane, key, VocalEditKind::dismiss);
    // The span is the run's even when one line is meant; the line is told apart by the segref and
    // line index added below.
    VocalRectArgs args{run.clipId, lane, run.startDownbeat, run.endDownbeat, std::nullopt, std::nullopt};
    if (line) {
        args.segrefId = line->segrefId;
        args.lineIndex = line->lineIndex;
    }
    startDetached(sendMarked(lane, key, RollEditRequests::dismissVocalRect(args), RollEditCopy::kDismissAction,
                             ReplyKind::vocalEdit),
                  kPianoRollTag, QStringLiteral("dismiss"));
}

// The arguments are taken by value because they are used again after the wait, when the caller's
// strings may no longer exist. On success the mark is left alone here; failures clear it, and so
// does an advance that found no alternative.
QCoro::Task<> RollEditGestures::sendMarked(QString lane, QString key, RollEditRequest request, QString what,
                                           ReplyKind kind)
{
    QPointer<RollEditGestures> self(this);
    if (kind == ReplyKind::advance) {
        const EngineResult<VocalAdvance> advanced = co_await _edits.advance(std::move(request));
        if (!self)
            co_return;
        // Only failures that are not refusals end here. A refusal is an answer, so it goes on with
        // the successes to `handleAdvanceResponse`, which clears the mark itself.
        if (!advanced && !advanced.error().isRefusal()) {
            _store.clearVocalEditPending(lane, key);
            showSendFailure(advanced.error(), what);
            co_return;
        }
        handleAdvanceResponse(lane, key, advanced);
        co_return;
    }
    const EngineResult<void> edited = co_await _edits.editVocal(std::move(request));
    if (!self)
        co_return;
    if (edited) {
        recordTutorialGesture(QStringLiteral("vocal_edit"));
        co_return;
    }
    // Cleared for both kinds of failure before they part, so `handleVocalEditRefusal` only has to
    // choose the message.
    _store.clearVocalEditPending(lane, key);
    if (edited.error().isRefusal())
        handleVocalEditRefusal(edited.error());
    else
        showSendFailure(edited.error(), what);
}

QCoro::Task<> RollEditGestures::undo()
{
    QPointer<RollEditGestures> self(this);
    const EngineResult<UndoLastEditResult> undone = co_await _edits.undoLastEdit();
    if (!self)
        co_return;
    if (undone) {
        _messages.showSnack(UndoCopy::undoneMessage(undone->partial, undone->undoneKind));
        co_return;
    }
    if (undone.error().isRefusal())
        handleUndoRefusal(undone.error());
    else
        showSendFailure(undone.error(), RollEditCopy::kUndoAction);
}

// On success the pending switch is not cleared here, whatever the status; the tutorial only counts
// a switch whose status is `binding`.
QCoro::Task<> RollEditGestures::switchMain(qint64 compsegIndex, qint64 originalIndex)
{
    QPointer<RollEditGestures> self(this);
    const EngineResult<AffordanceStatus> switched = co_await _edits.switchToSecondaryMain(compsegIndex, originalIndex);
    if (!self)
        co_return;
    if (switched) {
        if (*switched == AffordanceStatus::binding)
            recordTutorialGesture(QStringLiteral("switch_main"));
        co_return;
    }
    _store.clearSwitchPending();
    // The order matters: ignored and busy failures have their own sentences and would otherwise be
    // caught by the wider refusal test. A malformed reply is worded like a refusal, and what
    // remains is shown as a lost connection.
    const EngineFailure& failure = switched.error();
    if (EditRefusalCopy::isIgnored(failure))
        _messages.showSnack(RollEditCopy::kHostOnly);
    else if (failure.code() == EngineFailure::Code::busy)
        _messages.showSnack(RollEditCopy::kHostBusy);
    else if (failure.isRefusal() || failure.code() == EngineFailure::Code::malformed)
        _messages.showRefusal(EditRefusalCopy::editRefusal(failure, RollEditCopy::kSwitchFallback));
    else
        _messages.showDisconnected();
}

void RollEditGestures::handleVocalEditRefusal(const EngineFailure& refusal)
{
    // A refusal without a code becomes an empty string, which matches none of the codes below and
    // so falls through to the last two branches.
    const QString code = refusal.refusalCode().value_or(QString());
    // The rectangle or segref that was sent is no longer known, so the timeline is out of date;
    // new content is asked for along with the message.
    if (code == QStringLiteral("rect_not_found") || code == QStringLiteral("segref_not_found")) {
        _edits.requestMixContent();
        _messages.showSnack(RollEditCopy::kPartChanged);
    } else if (code == QStringLiteral("already_played")) {
        haptic();
        _messages.showSnack(RollEditCopy::kAlreadyPlayed);
    } else if (code == QStringLiteral("no_next_line")) {
        haptic();
        _messages.showSnack(RollEditCopy::kNothingToExtend);
    } else if (code == QStringLiteral("line_target_ambiguous") || code == QStringLiteral("line_not_in_unit")
               || code == QStringLiteral("line_not_found") || code == QStringLiteral("invalid_line_index")) {
        haptic();
        _messages.showSnack(RollEditCopy::kUnclearLine);
    } else if (EditRefusalCopy::isIgnored(refusal)) {
        _messages.showSnack(RollEditCopy::kHostOnly);
    } else {
        _messages.showRefusal(EditRefusalCopy::editRefusal(refusal, RollEditCopy::kEditFallback));
    }
}

// Gets successes and refusals only, since `sendMarked` keeps other failures back. The mark stays
// only when the advance was accepted with an alternative.
void RollEditGestures::handleAdvanceResponse(const QString& lane, const QString& key,
                                             const EngineResult<VocalAdvance>& result)
{
    if (result && *result == VocalAdvance::noAlternative) {
        _store.clearVocalEditPending(lane, key);
        _messages.showSnack(RollEditCopy::kNoMoreAlternatives);
    } else if (result) {
        recordTutorialGesture(QStringLiteral("section_advance"));
    } else if (EditRefusalCopy::isIgnored(result.error())) {
        _store.clearVocalEditPending(lane, key);
        _messages.showSnack(RollEditCopy::kHostOnly);
    } else {
        _store.clearVocalEditPending(lane, key);
        _messages.showRefusal(EditRefusalCopy::editRefusal(result.error(), RollEditCopy::kSwitchFallback));
    }
}

void RollEditGestures::handleUndoRefusal(const EngineFailure& refusal)
{
    // An ignored undo gives no haptic but still gets its message.
    if (!EditRefusalCopy::isIgnored(refusal))
        haptic();
    _messages.showRefusal(UndoCopy::undoLastEditRefusal(refusal));
}

void RollEditGestures::showSendFailure(const EngineFailure& failure, const QString& what)
{
    AppLog::w(RollMessages::kLogTag, what + QStringLiteral(" failed"), failure.detail());
    // Asks for the connection as it is now, when the failure is reported, which may differ from
    // when the request was sent.
    _messages.showSnack(FailureCopy::sentenceFor(failure, what, _store.isConnected()));
}

void RollEditGestures::haptic()
{
    // The hook is optional, and calling an empty `std::function` would throw.
    if (_hooks.lightHaptic)
        _hooks.lightHaptic();
}
