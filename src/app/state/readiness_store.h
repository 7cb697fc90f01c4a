#pragma once

#include "state/change_notifier.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct ClipMixReadiness;
struct ReadinessRollup;
struct ReadinessSnapshot;

// How much of the library is ready, as the engine's readiness roll-up says.
class ReadinessStore final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit ReadinessStore(QObject* parent = nullptr);

    [[nodiscard]] qint64 total() const { return _total; }
    [[nodiscard]] qint64 metadataReady() const { return _metadataReady; }
    [[nodiscard]] qint64 mixReady() const { return _mixReady; }
    [[nodiscard]] qint64 lyricsComplete() const { return _lyricsComplete; }
    [[nodiscard]] qint64 lyricsPending() const { return _lyricsPending; }
    [[nodiscard]] qint64 lyricsFailed() const { return _lyricsFailed; }
    [[nodiscard]] qint64 errored() const { return _errored; }
    [[nodiscard]] std::optional<qint64> mainReady() const { return _mainReady; }
    // A full roll-up has arrived.
    [[nodiscard]] bool hydrated() const { return _hydrated; }
    // The engine is still counting; only the total may be known.
    [[nodiscard]] bool warming() const { return _warming; }

    // Per-song mix readiness from the library rows.
    [[nodiscard]] const QHash<QString, bool>& clipMixReady() const { return _clipMixReady; }

    // A get_readiness reply (the boot state's readiness band has the same
    // shape); while the engine counts, only its total. Notifies once.
    void ingestReadinessReply(const ReadinessRollup& rollup);
    // A pushed snapshot: its total, metadata and mix counts and the main-lane
    // count when given. Ends the warming. Notifies once.
    void ingestRollupSnapshot(const ReadinessSnapshot& snapshot);
    // The mix readiness of library rows; notifies once when any song's value changed.
    void ingestLibraryReadiness(const QList<ClipMixReadiness>& rows);
    // Back to the start; notifies only when something was held.
    void reset();

private:
    qint64 _total = 0;
    qint64 _metadataReady = 0;
    qint64 _mixReady = 0;
    qint64 _lyricsComplete = 0;
    qint64 _lyricsPending = 0;
    qint64 _lyricsFailed = 0;
    qint64 _errored = 0;
    std::optional<qint64> _mainReady;
    bool _hydrated = false;
    bool _warming = false;
    QHash<QString, bool> _clipMixReady;
};
