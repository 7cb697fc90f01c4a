#pragma once

#include "models/library/playlist_entry.h"
#include "models/library/pool_change.h"
#include "state/change_notifier.h"
#include "utils/engine_failure.h"
#include "state/connected_probe.h"
#include "utils/failure_cause.h"

#include <QCoroFwd>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class PlaylistRequests;
class PreferenceStore;
class ScheduledTimer;

// The host's playlists: names in the engine's order with their origins, song
// counts, the selections of the two lanes ("main", "vocals") and a lane's
// pending pool rebuild, cached members, the last failure of a lane action,
// and every playlist edit as one engine request. Fed by the engine link
// (loads, pool events, counts, mix status polls); everything on the UI thread.
class PlaylistStore final : public ChangeNotifier {
    Q_OBJECT

public:
    static inline const QString kMain = QStringLiteral("main");
    static inline const QString kVocals = QStringLiteral("vocals");
    static inline const QString kVocalsFollowKey = QStringLiteral("quorbel_vocals_follow_main");
    static constexpr qint64 kReadmitLineMs = 8'000;

    // Answers whether a mix is running.
    using ReadmitProbe = std::function<bool()>;

    struct PoolRebuild {
        std::optional<QString> id;  // none: inferred here, not named by the engine
        std::optional<QStringList> target;
    };

    PlaylistStore(PlaylistRequests* requests, std::function<bool()> connected, PreferenceStore* preferences, Clock& clock,
                  QObject* parent = nullptr);
    ~PlaylistStore() override;

    [[nodiscard]] const QStringList& playlists() const { return _playlists; }
    [[nodiscard]] const QStringList& mainSelection() const { return _mainSelection; }
    [[nodiscard]] const QStringList& vocalsSelection() const { return _vocalsSelection; }
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool loaded() const { return _loaded; }
    [[nodiscard]] const std::optional<QString>& error() const { return _error; }
    // Why the last playlist edit failed; none after one that went through.
    [[nodiscard]] const std::optional<EngineFailure>& editFailure() const { return _editFailure; }
    [[nodiscard]] const std::optional<QString>& actionError() const { return _actionError; }
    [[nodiscard]] const std::optional<FailureCause>& actionErrorCause() const { return _actionErrorCause; }
    [[nodiscard]] const QMap<QString, qint64>& clipCounts() const { return _clipCounts; }
    [[nodiscard]] const QHash<QString, QStringList>& memberCache() const { return _memberCache; }
    [[nodiscard]] const QHash<QString, QString>& origins() const { return _origins; }
    [[nodiscard]] std::optional<qint64> readmitLine() const { return _readmitLine; }
    [[nodiscard]] qint64 laneEpoch() const { return _laneEpoch; }
    [[nodiscard]] const QStringList& demoPlaylists() const { return _demoPlaylists; }
    [[nodiscard]] bool vocalsFollowMain() const { return _vocalsFollowMain; }
    [[nodiscard]] bool vocalsFollowExplicit() const { return _vocalsFollowExplicit; }
    [[nodiscard]] std::optional<qint64> mainCount() const { return _mainCount; }
    [[nodiscard]] std::optional<qint64> vocalsCount() const { return _vocalsCount; }
    [[nodiscard]] std::optional<PoolRebuild> rebuildFor(const QString& lane) const;

    std::optional<QString> pendingOpenPlaylist;

    void setReadmitProbe(ReadmitProbe probe) { _readmitProbe = std::move(probe); }

    // Loads the counts, the playlists with their origins and both lanes; of
    // overlapping loads only the newest applies.
    QCoro::Task<void> loadAll();
    void applyHydration(const QStringList& main, const QStringList& vocals, const PlaylistEntries& playlists);
    void setDemoPlaylists(const QStringList& names);

    QCoro::Task<bool> setPlaylists(QStringList selection, QString lane);
    QCoro::Task<bool> setMainSelection(QStringList selection);
    QCoro::Task<bool> setMixSelection(QStringList selection);
    QCoro::Task<bool> setVocalsSelection(QStringList selection);
    QCoro::Task<bool> setVocalsFollowMain();
    QCoro::Task<void> restoreSourcePrefs();

    void applyPoolChanged(const PoolChange& change);
    // The lanes of a mix status answer; `epoch` is `laneEpoch` as it was when
    // the poll was sent (none when it was not known).
    void reconcileFromServer(std::optional<qint64> epoch, std::optional<QStringList> mainNames,
                             std::optional<QString> mainRebuildId, bool mainRebuilding,
                             std::optional<QStringList> vocalsNames, std::optional<QString> vocalsRebuildId,
                             bool vocalsRebuilding);
    [[nodiscard]] std::optional<QString> rebuildLabelFor(const QString& lane) const;
    void setClipCounts(QMap<QString, qint64> counts);
    [[nodiscard]] std::optional<qint64> selectionClipCount(const QStringList& selection) const;

    QCoro::Task<std::optional<QStringList>> loadMembers(QString name);
    void invalidateMembers(const QString& name);
    QCoro::Task<void> reloadActiveLanes();

    [[nodiscard]] bool isMutable(const QString& name) const;
    [[nodiscard]] bool isDemoPlaylist(const QString& name) const;
    [[nodiscard]] bool isDemoSourced(const QString& lane) const { return _demoSelections.contains(lane); }
    [[nodiscard]] QString displayName(const QString& name) const;
    [[nodiscard]] bool hasOrigins() const { return !_origins.isEmpty(); }
    // The last lane action may have reached the engine without an answer.
    [[nodiscard]] bool actionOutcomeUnknown() const;
    void clearActionError();
    std::optional<QString> takePendingOpenPlaylist() { return std::exchange(pendingOpenPlaylist, std::nullopt); }
    void dispose();

    // The playlist edits: one request each; true for a "success" reply. Create,
    // rename, delete and snapshot reload the playlists after a success.
    QCoro::Task<bool> createPlaylist(QString name);
    QCoro::Task<bool> renamePlaylist(QString name, QString newName);
    QCoro::Task<bool> deletePlaylist(QString name);
    QCoro::Task<bool> reorderPlaylist(QString name, QStringList clipIds);
    QCoro::Task<bool> updatePlaylistClips(QString name, QStringList clipIds);
    QCoro::Task<bool> addClipToPlaylist(QString name, QString clipId);
    QCoro::Task<bool> removeClipFromPlaylist(QString name, QString clipId);
    QCoro::Task<bool> createSnapshotPlaylist(QString name, QStringList clipIds);
    // Asks for the song counts without waiting; false when not sent.
    bool requestClipCounts();

private:
    using Request = std::function<QCoro::Task<EngineResult<void>>(PlaylistRequests& requests)>;

    QCoro::Task<bool> mutate(Request request);
    QCoro::Task<bool> mutateThenReload(Request request, QStringList touched);
    void recordActionFailure(const EngineFailure& failure, const QString& what);
    void beginRebuild(const QString& lane, std::optional<QString> id, std::optional<QStringList> target, bool quiet);
    void setSelection(const QString& lane, const QStringList& names);
    [[nodiscard]] const QStringList& selectionOf(const QString& lane) const;
    void setLaneCount(const QString& lane, qint64 count);
    void setReadmitLine(qint64 count);
    QCoro::Task<void> persistVocalsFollow(bool value);
    [[nodiscard]] bool connected() const { return _connected && _connected(); }

    PlaylistRequests* _requests;
    std::function<bool()> _connected;
    PreferenceStore* _preferences;
    Clock& _clock;
    std::unique_ptr<ScheduledTimer> _readmitTimer;

    QStringList _playlists;
    QStringList _mainSelection;
    QStringList _vocalsSelection;
    bool _loading = false;
    bool _loaded = false;
    std::optional<QString> _error;
    std::optional<EngineFailure> _editFailure;
    std::optional<QString> _actionError;
    std::optional<FailureCause> _actionErrorCause;
    bool _actionNeverSent = false;
    QMap<QString, qint64> _clipCounts;
    QHash<QString, QStringList> _memberCache;
    QHash<QString, QString> _origins;
    std::optional<qint64> _readmitLine;
    QHash<QString, PoolRebuild> _rebuilds;
    qint64 _laneEpoch = 0;
    qint64 _loadGeneration = 0;
    ReadmitProbe _readmitProbe;
    QStringList _demoPlaylists;
    QHash<QString, QStringList> _demoSelections;
    bool _vocalsFollowMain = true;
    bool _vocalsFollowExplicit = false;
    std::optional<qint64> _mainCount;
    std::optional<qint64> _vocalsCount;
    bool _disposed = false;
};
