/*
 * Turns changes of the mix, the surface, the anchors and the switch into one decision, made in
 * evaluate(): hide the visible tip, keep it, or show the next one. Showing a tip records it as
 * seen and starts two timers, one for its lifetime and one that polls its anchor; hiding stops
 * both. Views follow through the change notification and read the visible moment and its
 * rectangle. No tip appears until load() has read the stored states. Times are monotonic
 * microseconds.
 */
#include "tutorial/tutorial_controller.h"

#include "models/engine/engine_capability_report.h"
#include "models/engine/engine_startup_status.h"
#include "platform/preference_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/published_value.h"
#include "tutorial/tutorial_moments.h"
#include "tutorial/tutorial_preference_keys.h"
#include "tutorial/tutorial_rect_source.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"

#include <QRegularExpression>

#include <limits>
#include <QCoroTask>

namespace {

const QString kTutorialTag = QStringLiteral("tutorial");

// Takes its arguments by value: they live in the coroutine's frame, so store, key and value last
// through the write after the caller has returned.
QCoro::Task<> writePreference(std::shared_ptr<PreferenceStore> store, QString key, PreferenceValue value)
{
    co_await store->write(std::move(key), std::move(value));
}

QString momentLine(const QString& what, const TutorialMoment& moment)
{
    return what + QStringLiteral(" moment=") + moment.id + QStringLiteral(" v=") + QString::number(moment.version);
}

}  // namespace

TutorialController::TutorialController(Sources sources, Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _clock(clock)
    , _sources(std::move(sources))
    , _moments(tutorialMoments())
    , _hideTimer(clock)
    , _anchorPoll(clock)
{
    Q_ASSERT(_sources.mix && _sources.mixStatus);
    // Playback already under way is timed from here, so playingFor() may report less than the real
    // time.
    if (_sources.mix->isPlaying())
        _playingSinceUs = nowUs();
    const auto evaluateOn = [this](const ChangeNotifier* source) {
        if (source)
            _listeners << connect(source, &ChangeNotifier::changed, this, &TutorialController::evaluate);
    };
    // The red register, the amber advisory and the triggers read every concern of the mix.
    for (const auto concern : {&MixStore::connectionChanged, &MixStore::playbackChanged, &MixStore::contentChanged,
                               &MixStore::healthChanged, &MixStore::countersChanged})
        _listeners << connect(_sources.mix, concern, this, &TutorialController::onMixChanged);
    evaluateOn(_sources.mixStatus);
    evaluateOn(_sources.playlists);
    evaluateOn(_sources.engineCapabilities);
    evaluateOn(_sources.engineStartup);
}

TutorialController::~TutorialController() = default;

QCoro::Task<> TutorialController::load(std::shared_ptr<PreferenceStore> preferences)
{
    // The controller may be destroyed or disposed of during an await, so each one below is
    // followed by a check before a member is touched.
    QPointer<TutorialController> self(this);
    if (_disposed || !preferences)
        co_return;
    _preferences = preferences;
    const bool enabledBefore = _tipsEnabled;
    _tipsEnabled = preferences->getBool(TutorialPreferenceKeys::kTipsEnabled).value_or(true);
    if (_tipsEnabled != enabledBefore)
        notifyChanged();
    // This run is included: nothing stored gives session 1, a stored 4 gives 5.
    _sessionCount = preferences->getInt(TutorialPreferenceKeys::kSessionCount).value_or(0) + 1;
    co_await preferences->setInt(TutorialPreferenceKeys::kSessionCount, _sessionCount);
    if (!self || _disposed)
        co_return;

    const std::optional<bool> launchTips = co_await readLaunchTips();
    if (!self || _disposed)
        co_return;
    // An answer from the launcher wins over the stored switch and replaces it in the preferences.
    if (launchTips && *launchTips != _tipsEnabled) {
        _tipsEnabled = *launchTips;
        notifyChanged();
        co_await preferences->setBool(TutorialPreferenceKeys::kTipsEnabled, *launchTips);
        if (!self || _disposed)
            co_return;
    }

    QStringList largerInMemory;
    for (const TutorialMoment& moment : _moments) {
        if (const std::optional<QString> state = preferences->getString(moment.prefKey()))
            _momentStates.insert(moment.prefKey(), *state);
        const qint64 stored = preferences->getInt(tutorialGestureCountKey(moment.gesture)).value_or(0);
        qint64& held = _gestureCounts[moment.gesture];
        // The larger count wins and the two are not added: 2 held and 5 stored give 5, while 3
        // held and 1 stored keep 3, which is written back below.
        if (held > stored)
            largerInMemory << moment.gesture;
        else
            held = stored;
    }
    // From here on noteGesture() stores counts itself. It is set before the awaits below, so a
    // gesture noted during them is written too.
    _countsMerged = true;
    for (const QString& gesture : std::as_const(largerInMemory)) {
        // The count as it is now: a gesture noted during an earlier write is not undone.
        co_await preferences->setInt(tutorialGestureCountKey(gesture), _gestureCounts.value(gesture));
        if (!self || _disposed)
            co_return;
    }
    // Set only after the states are merged; earlier, evaluate() could take a tip shown in a former
    // run for a new one.
    _loaded = true;
    evaluate();
}

QCoro::Task<std::optional<bool>> TutorialController::readLaunchTips() const
{
    if (!_sources.launchTips)
        co_return std::nullopt;
    // The copy in this coroutine's frame keeps the callable and its captures alive until its task
    // ends, even if the controller goes first.
    LaunchTipsReader reader = _sources.launchTips;
    try {
        co_return co_await reader();
    } catch (const std::exception&) {
        co_return std::nullopt;  // the stored switch stays
    }
}

void TutorialController::noteGesture(const QString& gesture)
{
    const qint64 count = ++_gestureCounts[gesture];
    if (_countsMerged)
        writeQuietly(tutorialGestureCountKey(gesture), count);
    if (_visibleMoment && _visibleMoment->gesture == gesture) {
        emitActed(*_visibleMoment);
        hideVisible();
        return;
    }
    // The tip may be gone by now, yet its gesture still counts as acted on up to 120 s after it
    // was shown. Repeats are dropped by emitLine().
    if (_lastShownMoment && _lastShownMoment->gesture == gesture && _shownAtUs
        && nowUs() - *_shownAtUs <= std::chrono::microseconds(kActedWindow).count())
        emitActed(*_lastShownMoment);
}

void TutorialController::noteWizardCompleted()
{
    _quietUntilUs = nowUs() + std::chrono::microseconds(kWizardQuiet).count();
}

void TutorialController::setActiveSurface(std::optional<QString> surface)
{
    if (surface == _activeSurface)
        return;
    _activeSurface = std::move(surface);
    evaluate();
}

QCoro::Task<> TutorialController::setTipsEnabled(bool enabled)
{
    if (enabled == _tipsEnabled)
        co_return;
    QPointer<TutorialController> self(this);
    _tipsEnabled = enabled;
    if (!enabled)
        hideVisible();
    notifyChanged();
    if (const std::shared_ptr<PreferenceStore> preferences = _preferences) {
        co_await preferences->setBool(TutorialPreferenceKeys::kTipsEnabled, enabled);
        if (!self)
            co_return;
    }
    // The switch may have changed again during the write; evaluate() goes by its present value.
    if (enabled)
        evaluate();
}

void TutorialController::registerAnchor(const QString& id, const TutorialRectSource* resolver)
{
    // Several sources may share an id, and resolveAnchorRect() takes the first with a usable
    // rectangle. The pointers are not owned, so a source must unregister before it is destroyed.
    _anchors[id].append(resolver);
    scheduleEvaluation();
}

void TutorialController::unregisterAnchor(const QString& id, const TutorialRectSource* resolver)
{
    const auto it = _anchors.find(id);
    if (it != _anchors.end()) {
        it->removeAll(resolver);
        if (it->isEmpty())
            _anchors.erase(it);
    }
    scheduleEvaluation();
}

std::optional<QRectF> TutorialController::resolveAnchorRect(const QString& id) const
{
    for (const TutorialRectSource* resolver : _anchors.value(id)) {
        const std::optional<QRectF> rect = resolver->resolveRect();
        if (rect && rect->width() > 0 && rect->height() > 0)
            return rect;
    }
    return std::nullopt;
}

std::optional<QRectF> TutorialController::visibleAnchorRect() const
{
    return _visibleMoment ? resolveAnchorRect(_visibleMoment->id) : std::nullopt;
}

void TutorialController::dismissVisible(bool byUser)
{
    if (!_visibleMoment)
        return;
    if (byUser) {
        // Microseconds to milliseconds: shown at 5,000,000 and closed at 8,200,000 gives
        // after_ms=3200.
        const qint64 afterMs = _shownAtUs ? (nowUs() - *_shownAtUs) / 1000 : 0;
        emitLine(momentLine(QStringLiteral("dismissed"), *_visibleMoment) + QStringLiteral(" after_ms=") + QString::number(afterMs));
    }
    hideVisible();
}

bool TutorialController::canSteerMix() const
{
    return _sources.mix->connectionClass() == ConnectionClass::host;
}

bool TutorialController::mixExists() const
{
    return !_sources.mix->segments().isEmpty();
}

bool TutorialController::serverPlaying() const
{
    return _sources.mix->isPlaying();
}

std::chrono::microseconds TutorialController::playingFor() const
{
    return std::chrono::microseconds(_playingSinceUs ? nowUs() - *_playingSinceUs : 0);
}

bool TutorialController::playlistExists() const
{
    return _sources.playlistExists && _sources.playlistExists();
}

void TutorialController::dispose()
{
    // The flag also ends a load() that resumes later and turns a queued evaluation into a no-op.
    _disposed = true;
    _hideTimer.stop();
    _anchorPoll.stop();
    for (const QMetaObject::Connection& listener : std::as_const(_listeners))
        disconnect(listener);
    _listeners.clear();
}

void TutorialController::onMixChanged()
{
    if (_sources.mix->isPlaying()) {
        // The start is kept through other changes of the mix, so playingFor() covers the whole
        // stretch; stopping resets it to zero.
        if (!_playingSinceUs)
            _playingSinceUs = nowUs();
    } else {
        _playingSinceUs.reset();
    }
    evaluate();
}

// The order of the checks matters. Trouble hides a visible tip before anything else. A visible tip
// then ends the pass whether it stays or is hidden, so its successor has to wait for a later pass.
// Only with none visible do the quiet time, the limit per run and the gap decide whether a new one
// may be sought.
void TutorialController::evaluate()
{
    if (_disposed || !_loaded || !_tipsEnabled)
        return;
    if (redRegisterVisible()) {
        hideVisible();
        return;
    }
    if (_visibleMoment) {
        if (amberOnSurface(_visibleMoment->surface) || _activeSurface != _visibleMoment->surface)
            hideVisible();
        return;
    }
    const qint64 now = nowUs();
    // The last microsecond of the quiet time still blocks, whereas a gap of exactly 90 s lets the
    // next tip through.
    if (_quietUntilUs && now <= *_quietUntilUs)
        return;
    if (_tipsShownThisRun >= kTipsPerRun)
        return;
    if (_lastShownAtUs && now - *_lastShownAtUs < std::chrono::microseconds(kTipGap).count())
        return;
    // Runs before the choice, so a gesture the user already knows is not taught.
    sweepPreempted();
    if (!_activeSurface || amberOnSurface(*_activeSurface))
        return;

    const TutorialMoment* candidate = nullptr;
    // A smaller number ranks higher. This minimum spans the eligible moments of all surfaces, the
    // candidate only those of the active one; on equal priority the earlier in the list wins.
    int lowestEligible = std::numeric_limits<int>::max();
    for (const TutorialMoment& moment : _moments) {
        if (!eligible(moment))
            continue;
        lowestEligible = std::min(lowestEligible, moment.priority);
        if (moment.surface == *_activeSurface && (!candidate || moment.priority < candidate->priority))
            candidate = &moment;
    }
    if (!candidate)
        return;
    // A better eligible moment on another surface holds the candidate back. With priority 5 here
    // and 2 elsewhere, the first such pass notes the time and returns; a pass 180 s or more after
    // it shows the candidate anyway.
    if (lowestEligible < candidate->priority) {
        auto since = _outrankedSinceUs.find(candidate->id);
        if (since == _outrankedSinceUs.end())
            since = _outrankedSinceUs.insert(candidate->id, now);
        if (now - *since < std::chrono::microseconds(kOutrankedWait).count())
            return;
    }
    showMoment(*candidate);
}

// Queues a single pass for the event loop, so a row of anchors registering together costs one
// evaluation, and none runs inside an anchor's constructor or destructor. The call is dropped if
// the controller is destroyed first.
void TutorialController::scheduleEvaluation()
{
    if (_evaluationScheduled || _disposed)
        return;
    _evaluationScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _evaluationScheduled = false;
            if (!_disposed)
                evaluate();
        },
        Qt::QueuedConnection);
}

// One sign of trouble is enough. A connection not yet made counts as well, so tips wait for it.
bool TutorialController::redRegisterVisible() const
{
    const MixStore& mix = *_sources.mix;
    if (mix.wsStatus() != MixStore::kStatusConnected)
        return true;
    if (mix.engineHealth() == QStringLiteral("restarting") || mix.engineHealth() == QStringLiteral("degraded"))
        return true;
    if (mix.audioOutputDegraded())
        return true;
    if (_sources.engineCapabilities && _sources.engineCapabilities->value().reportsDegradation())
        return true;
    return _sources.engineStartup && _sources.engineStartup->value().restartBudgetExhausted();
}

bool TutorialController::amberOnSurface(const QString& surface) const
{
    return surface == TutorialSurfaces::kHome && _sources.mix->overlayLossAdvisory().has_value();
}

// A recorded state of either kind, shown or preempted, rules a moment out for good. The anchor is
// resolved last, only for moments that pass the other tests.
bool TutorialController::eligible(const TutorialMoment& moment) const
{
    return !_momentStates.contains(moment.prefKey()) && !amberOnSurface(moment.surface) && moment.trigger(*this)
        && resolveAnchorRect(moment.id).has_value();
}

// Retires moments whose gesture was already made at least once, so they never appear as tips.
void TutorialController::sweepPreempted()
{
    for (const TutorialMoment& moment : _moments) {
        if (_momentStates.contains(moment.prefKey()) || gestureCount(moment.gesture) <= 0)
            continue;
        _momentStates.insert(moment.prefKey(), kPreempted);
        writeQuietly(moment.prefKey(), kPreempted);
        emitLine(momentLine(QStringLiteral("preempted"), moment));
    }
}

// The state is recorded on appearing, not on closing, so a tip cut short by the end of the run
// still counts as shown. `moment` must be an element of `_moments`, because its address is kept.
void TutorialController::showMoment(const TutorialMoment& moment)
{
    _momentStates.insert(moment.prefKey(), kShown);
    writeQuietly(moment.prefKey(), kShown);
    _visibleMoment = &moment;
    _lastShownMoment = &moment;
    _lastShownAtUs = _shownAtUs = nowUs();
    ++_tipsShownThisRun;
    emitLine(momentLine(QStringLiteral("shown"), moment));
    _hideTimer.start(kTipLifetimeMs, [this] { dismissVisible(false); });
    _anchorPoll.startRepeating(kAnchorPollMs, [this] { pollAnchor(); });
    notifyChanged();
}

void TutorialController::pollAnchor()
{
    // Notifies even when nothing moved: the host places the card anew on each tick, which is how
    // it follows an anchor that scrolls or shifts.
    if (_visibleMoment && _activeSurface == _visibleMoment->surface && visibleAnchorRect())
        notifyChanged();
    else
        hideVisible();
}

// Keeps `_lastShownMoment` and `_shownAtUs`, which noteGesture() needs for a gesture made after
// the tip has gone. Listeners are told only if a tip was in fact visible.
void TutorialController::hideVisible()
{
    _hideTimer.stop();
    _anchorPoll.stop();
    if (!_visibleMoment)
        return;
    _visibleMoment = nullptr;
    notifyChanged();
}

void TutorialController::emitActed(const TutorialMoment& moment)
{
    const qint64 afterMs = _shownAtUs ? (nowUs() - *_shownAtUs) / 1000 : 0;
    emitLine(momentLine(QStringLiteral("acted"), moment) + QStringLiteral(" after_ms=") + QString::number(afterMs));
}

// Logs a line once per controller, compared without its elapsed time: a second "acted" line for
// the same moment and version is dropped even if after_ms went from 900 to 4000.
void TutorialController::emitLine(const QString& line)
{
    static const QRegularExpression kElapsed(QStringLiteral(" after_ms=\\d+$"));
    QString identity = line;
    identity.remove(kElapsed);
    if (_emittedLines.contains(identity))
        return;
    _emittedLines.insert(identity);
    AppLog::i(kTutorialTag, line);
}

// Does nothing until load() has handed over a store. Callers do not wait for the write.
void TutorialController::writeQuietly(const QString& key, const QString& text)
{
    if (_preferences)
        startDetached(writePreference(_preferences, key, text), kTutorialTag, QStringLiteral("storing ") + key);
}

void TutorialController::writeQuietly(const QString& key, qint64 number)
{
    if (_preferences)
        startDetached(writePreference(_preferences, key, number), kTutorialTag, QStringLiteral("storing ") + key);
}
