/*
 * Lets the user choose another opener for the mix after a long press, provided the mix is stopped
 * at its start. The press is checked first, then a detached coroutine shows the reselect sheet
 * through one hook and passes the chosen seed to a second hook that rebuilds the mix. Both hooks
 * must be set, otherwise the coroutine logs a warning and ends. Since the owner may be destroyed
 * while the sheet is open, the coroutine checks for that before it goes on.
 */
#include "widgets/alternatives/opener_repick.h"

#include "models/mix/mix_segment_view.h"
#include "state/alternatives/stopped_at_start.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "tutorial/record_tutorial_gesture.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "widgets/timeline/clip_directory_lookup.h"
#include "widgets/timeline/roll_messages.h"

#include <QWidget>

#include <memory>
#include <QCoroTask>

// The view becomes the QObject parent and so deletes this object. The store and messages are held
// by reference and must outlive it.
OpenerRepick::OpenerRepick(MixStore& store, MixStatusStore* status, RollMessages& messages, OpenerRepickHooks hooks,
                           QWidget* view)
    : QObject(view)
    , _store(store)
    , _status(status)
    , _messages(messages)
    , _hooks(std::move(hooks))
    , _view(view)
{
}

void OpenerRepick::onOpenerLongPress(double downbeat)
{
    const QList<MixSegmentView>& segments = _store.segments();
    if (segments.isEmpty())
        return;
    if (stoppedAtStart(_store, _status)) {
        const MixSegmentView& first = segments.front();
        // The end is exclusive: a first segment starting at 0 with 16 downbeats takes presses from
        // 0 up to, but not including, 16. A press elsewhere is ignored without a message.
        if (first.startDownbeat <= downbeat && downbeat < first.startDownbeat + first.downbeats)
            openOpenerReselect();
        return;
    }
    if (_store.isConnected())
        _messages.showSnack(kOnlyAtStart);
    else
        _messages.showDisconnected();
}

void OpenerRepick::openOpenerReselect()
{
    // reselect() takes the front segment without a check, so an empty list has to be stopped here.
    if (_store.segments().isEmpty())
        return;
    startDetached(reselect(), kLogTag, QStringLiteral("opener re-pick"));
}

QCoro::Task<> OpenerRepick::reselect()
{
    QPointer<OpenerRepick> self(this);
    if (!_hooks.showReselectSheet || !_hooks.rebuildWithSeed) {
        AppLog::w(kLogTag, QStringLiteral("opener re-pick is not available here"));
        co_return;
    }
    const MixSegmentView first = _store.segments().front();
    // The label callback shares ownership of the lookup, so it stays valid for as long as the
    // sheet keeps the request.
    auto labels = std::make_shared<ClipDirectoryLookup>(&_store);
    OpenerReselectRequest request;
    request.suggestions = first.secondaryMains;
    request.currentLabel = labels->display(first.instrumentalClipId).identityLabel;
    request.labelOf = [labels](const SecondaryMainView& main) { return labels->display(main.toClipId).identityLabel; };
    request.scope = mixSourceScope(_status);

    QCoro::Task<std::optional<OpenerSeed>> sheet = _hooks.showReselectSheet(_view, std::move(request));
    const std::optional<OpenerSeed> seed = co_await std::move(sheet);
    if (!self || !_view || !seed)
        co_return;
    // The playlist names are read after the sheet has closed, so the rebuild uses the sources
    // known at that moment, not those from when it opened.
    const std::optional<QStringList> main = _status ? _status->mainPlaylistNames() : std::nullopt;
    const std::optional<QStringList> vocals = _status ? _status->vocalsPlaylistNames() : std::nullopt;
    QCoro::Task<bool> rebuild = _hooks.rebuildWithSeed(_view, main, *seed, vocals);
    const bool rebuilt = co_await std::move(rebuild);
    // No members are touched after the second wait, so `self` needs no further check.
    if (rebuilt)
        recordTutorialGesture(QStringLiteral("opener_repick"));
}

// Only a single main playlist narrows the scope: one name gives a scope with that name, while
// unknown names, an empty list or two or more names give the default scope. Only the unknown case
// is logged.
BrowseScope OpenerRepick::mixSourceScope(const MixStatusStore* status)
{
    const std::optional<QStringList> names = status ? status->mainPlaylistNames() : std::nullopt;
    if (!names) {
        AppLog::d(kLogTag,
                  QStringLiteral("the main pool is UNKNOWN — browsing the whole catalog for an opener rather than "
                                 "asserting \"Everything\"; the engine may still refuse a seed that is outside the "
                                 "live pool"));
        return BrowseScope{};
    }
    if (names->size() == 1)
        return BrowseScope{names->front(), {}};
    return BrowseScope{};
}
