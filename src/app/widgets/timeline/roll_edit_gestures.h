#pragma once

#include "models/mix/vocal_edit_kind.h"
#include "models/mix/vocal_line_view.h"
#include "services/mix/roll_edit_request.h"
#include "services/mix/roll_edits.h"
#include "utils/timeline/offscreen_section_target.h"
#include "utils/timeline/roll_viewport.h"

#include <QCoroFwd>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

class EngineFailure;
class MixStore;
class RollEditSender;
class RollMessages;

// The host's edits on the timeline while it follows the playhead: swipes on
// vocal runs (right extends, up dismisses, down switches to the next vocal),
// a left swipe on a vocal lane that undoes the last edit, taps on lanes and
// on the band of alternative main songs, and the end column's switch and
// advance. Each request sets its optimistic mark in the store first; a
// refusal or failure clears it and says why, a success leaves it to the store.
class RollEditGestures final : public QObject {
    Q_OBJECT

public:
    static constexpr double kSwipeDistance = 48;
    static constexpr double kSwipeVelocity = 200;

    // Where a drag starts and what the frame shows at that moment.
    struct DragStart {
        QPointF point;
        double width = 0;
        double height = 0;
        double playhead = 0;
        RollViewport view;
        bool readOnly = false;
        bool arrangeMode = false;
        bool pinching = false;
        // Lane id → run key → half (0 upper, 1 lower), as the rows drew them.
        QHash<QString, QHash<QString, int>> halves;
    };
    enum class DragRoute { none, pan, session };

    struct Hooks {
        std::function<void(const QString& laneId)> onLaneTap;
        std::function<void()> lightHaptic;
    };

    // Without a sender nothing can be sent: a switch reports the link as gone.
    RollEditGestures(MixStore& store, RollEditSender* sender, RollMessages& messages, Hooks hooks,
                     QObject* parent = nullptr);
    ~RollEditGestures() override;

    DragRoute dragStart(Qt::Orientation axis, const DragStart& start);
    // True when the drag turned out to be a pan (an undecided swipe that
    // moved right first); the caller then pans by `delta`.
    bool dragUpdate(Qt::Orientation axis, double delta);
    void dragEnd(Qt::Orientation axis, double velocity);
    void dropSession() { _session.reset(); }
    [[nodiscard]] bool hasSession() const { return _session.has_value(); }

    // A tap in follow mode on the host's timeline.
    void followTap(QPointF point, double width, double height, double playhead, const RollViewport& view);
    // The end column's actions.
    void endColumnSecondaryTap(qint64 compsegIndex, qint64 originalIndex);
    void sectionAdvance(OffscreenSectionTarget target);

private:
    struct Session {
        QString lane;
        std::optional<VocalLineView> run;
        double startPlayhead = 0;
        std::optional<VocalLineView> line;
        std::optional<QString> segref;
        double travel = 0;
        bool undoAllowed = false;
        bool undecided = false;
    };

    void acceptSwipe(const Session& session, VocalEditKind kind);
    void advanceSwipe(const Session& session);
    void undoSwipe();
    void haptic();

    enum class ReplyKind { vocalEdit, advance };

    void extend(const QString& lane, const VocalLineView& run);
    void dismiss(const QString& lane, const VocalLineView& run, const std::optional<VocalLineView>& line);
    // Sends a request whose mark (lane, key) is already set; a failure clears the mark and names `what`.
    QCoro::Task<void> sendMarked(QString lane, QString key, RollEditRequest request, QString what, ReplyKind kind);
    QCoro::Task<void> undo();
    QCoro::Task<void> switchMain(qint64 compsegIndex, qint64 originalIndex);

    void handleVocalEditRefusal(const EngineFailure& refusal);
    void handleAdvanceResponse(const QString& lane, const QString& key, const EngineResult<VocalAdvance>& result);
    void handleUndoRefusal(const EngineFailure& refusal);
    void showSendFailure(const EngineFailure& failure, const QString& what);

    MixStore& _store;
    RollEdits _edits;
    RollMessages& _messages;
    Hooks _hooks;
    std::optional<Session> _session;
};
