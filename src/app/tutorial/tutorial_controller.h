#pragma once

#include "platform/clock.h"
#include "platform/scheduled_timer.h"
#include "state/change_notifier.h"
#include "tutorial/tutorial_moment.h"

#include <QCoroFwd>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MixStatusStore;
class MixStore;
class PreferenceStore;
class TutorialRectSource;
struct EngineCapabilityReport;
struct EngineStartupStatus;
template <typename T>
class PublishedValue;

// Decides which tip, if any, is visible: at most two a run, at least 90 s
// apart, none in the minute after the first-run wizard, each only once per
// installation, on the surface the user is on, while its anchor is on
// screen, and never while the connection or the engine is in trouble. It
// keeps what was seen and which gestures the user knows in the preferences.
class TutorialController final : public ChangeNotifier {
    Q_OBJECT

public:
    static constexpr qint64 kTipLifetimeMs = 20'000;
    static constexpr qint64 kAnchorPollMs = 250;
    static constexpr int kTipsPerRun = 2;
    static constexpr std::chrono::seconds kTipGap{90};
    static constexpr std::chrono::seconds kOutrankedWait{180};
    static constexpr std::chrono::seconds kWizardQuiet{60};
    static constexpr std::chrono::seconds kActedWindow{120};
    static inline const QString kShown = QStringLiteral("shown");
    static inline const QString kPreempted = QStringLiteral("preempted");

    // Whether the launcher asks for tips on or off; none leaves the stored switch.
    using LaunchTipsReader = std::function<QCoro::Task<std::optional<bool>>()>;

    // What the controller watches. The mix and mix status stores are needed;
    // without the others their triggers and advisories count as absent.
    struct Sources {
        MixStatusStore* mixStatus = nullptr;
        MixStore* mix = nullptr;
        ChangeNotifier* playlists = nullptr;
        std::function<bool()> playlistExists;  // a playlist has origins
        const PublishedValue<EngineCapabilityReport>* engineCapabilities = nullptr;
        const PublishedValue<EngineStartupStatus>* engineStartup = nullptr;
        LaunchTipsReader launchTips;  // none answers no value
    };

    explicit TutorialController(Sources sources, Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~TutorialController() override;

    // Reads what earlier runs left, counts this run and starts deciding.
    QCoro::Task<void> load(std::shared_ptr<PreferenceStore> preferences);
    [[nodiscard]] bool loaded() const { return _loaded; }

    // A gesture that a tip teaches succeeded.
    void noteGesture(const QString& gesture);
    void noteWizardCompleted();
    // The shell's surface ("piano_roll", "browse", "home", "Requests"), none before it reports one.
    void setActiveSurface(std::optional<QString> surface);
    [[nodiscard]] const std::optional<QString>& activeSurface() const { return _activeSurface; }
    // The settings switch; completes when the switch is stored.
    QCoro::Task<void> setTipsEnabled(bool enabled);
    [[nodiscard]] bool tipsEnabled() const { return _tipsEnabled; }

    void registerAnchor(const QString& id, const TutorialRectSource* resolver);
    void unregisterAnchor(const QString& id, const TutorialRectSource* resolver);
    [[nodiscard]] bool anchorVisible(const QString& id) const { return resolveAnchorRect(id).has_value(); }
    // The visible tip's anchor rectangle in window coordinates.
    [[nodiscard]] std::optional<QRectF> visibleAnchorRect() const;
    [[nodiscard]] const TutorialMoment* visibleMoment() const { return _visibleMoment; }
    // Hides the visible tip; `byUser` when the user closed it or touched elsewhere.
    void dismissVisible(bool byUser);

    // What the triggers read.
    [[nodiscard]] qint64 gestureCount(const QString& gesture) const { return _gestureCounts.value(gesture); }
    [[nodiscard]] bool canSteerMix() const;
    [[nodiscard]] bool mixExists() const;
    [[nodiscard]] bool serverPlaying() const;
    [[nodiscard]] std::chrono::microseconds playingFor() const;
    [[nodiscard]] bool playlistExists() const;
    [[nodiscard]] qint64 sessionCount() const { return _sessionCount; }

    // Stops for good: no timer, no listener, no later work.
    void dispose();

private:
    [[nodiscard]] qint64 nowUs() const { return _clock.monotonicUs(); }
    [[nodiscard]] QCoro::Task<std::optional<bool>> readLaunchTips() const;
    void onMixChanged();
    void evaluate();
    void scheduleEvaluation();
    [[nodiscard]] bool redRegisterVisible() const;
    [[nodiscard]] bool amberOnSurface(const QString& surface) const;
    [[nodiscard]] bool eligible(const TutorialMoment& moment) const;
    [[nodiscard]] std::optional<QRectF> resolveAnchorRect(const QString& id) const;
    void sweepPreempted();
    void showMoment(const TutorialMoment& moment);
    void pollAnchor();
    void hideVisible();
    void emitActed(const TutorialMoment& moment);
    void emitLine(const QString& line);
    void writeQuietly(const QString& key, const QString& text);
    void writeQuietly(const QString& key, qint64 number);

    Clock& _clock;
    Sources _sources;
    const std::vector<TutorialMoment>& _moments;
    std::shared_ptr<PreferenceStore> _preferences;
    bool _loaded = false;
    // Counts noted before loading stay in memory until the stored ones are merged in.
    bool _countsMerged = false;
    bool _tipsEnabled = true;
    qint64 _sessionCount = 0;
    QHash<QString, QString> _momentStates;  // by preference key
    QHash<QString, qint64> _gestureCounts;
    QHash<QString, QList<const TutorialRectSource*>> _anchors;
    QSet<QString> _emittedLines;
    std::optional<QString> _activeSurface;
    std::optional<qint64> _playingSinceUs;
    std::optional<qint64> _quietUntilUs;
    std::optional<qint64> _lastShownAtUs;
    std::optional<qint64> _shownAtUs;
    QHash<QString, qint64> _outrankedSinceUs;
    int _tipsShownThisRun = 0;
    const TutorialMoment* _visibleMoment = nullptr;
    const TutorialMoment* _lastShownMoment = nullptr;
    ScheduledTimer _hideTimer;
    ScheduledTimer _anchorPoll;
    QList<QMetaObject::Connection> _listeners;
    bool _evaluationScheduled = false;
    bool _disposed = false;
};
