#pragma once

#include "models/clip/clip_features.h"
#include "state/change_notifier.h"
#include "utils/engine_failure.h"
#include "state/connected_probe.h"
#include "utils/failure_cause.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The songs the engine sent with their full records, the song selected on the
// library page (held here only; its own signal, so a tap never reads as a
// change of the records), and the host's curation writes (tags, rating, metadata
// edits). A write shows at once and settles when the engine answers: a
// refused or failed write goes back to what the engine last confirmed for the
// song, unless a later write to the same song is in flight or has succeeded
// (the engine then holds that one). Song ids are compared exactly.
class LibraryStore final : public ChangeNotifier {
    Q_OBJECT

public:
    // Sends one curation request; a refusal's sentence is what the host said.
    using Sender = std::function<QCoro::Task<EngineResult<void>>()>;
    // Whether the application counts as connected to the engine now.
    using ConnectedProbe = std::function<bool()>;

    static inline const QString kNotLoaded = QStringLiteral("that clip is no longer in the loaded library");

    explicit LibraryStore(ConnectedProbe connected, QObject* parent = nullptr);

    [[nodiscard]] const QList<ClipFeatures>& clips() const { return _clips; }
    [[nodiscard]] qint64 totalInLibrary() const { return _totalInLibrary; }
    [[nodiscard]] qint64 revision() const { return _revision; }
    [[nodiscard]] const std::optional<QString>& selectedClipId() const { return _selectedClipId; }
    [[nodiscard]] const std::optional<QString>& curationError() const { return _curationError; }
    [[nodiscard]] const std::optional<FailureCause>& curationErrorCause() const { return _curationErrorCause; }

    [[nodiscard]] std::optional<ClipFeatures> clipById(const QString& clipId) const;
    [[nodiscard]] std::optional<ClipFeatures> selectedClip() const;
    // Notifies `selectionChanged` on a real change, never `changed`.
    void setSelectedClipId(std::optional<QString> clipId);

    // The songs of a library reply and its total (the count of songs when
    // none). None (the reply held no list) keeps the old list and only notifies.
    void replaceClips(std::optional<QList<ClipFeatures>> clips, std::optional<qint64> totalInLibrary);
    // The library request failed or was refused (`text` says how); only notifies.
    void recordLoadFailure(const QString& text);

    QCoro::Task<bool> setClipTags(QString clipId, QStringList tags, Sender sender);
    // None clears the rating.
    QCoro::Task<bool> setClipRating(QString clipId, std::optional<qint64> rating, Sender sender);
    QCoro::Task<bool> setClipMetadataEdit(QString clipId, OrderedJson edits, Sender sender);
    // Does not notify.
    void clearCurationError();

signals:
    void selectionChanged();

private:
    // The writes in flight on one song and what the engine last confirmed.
    struct SongWrites {
        ClipFeatures confirmed;
        QList<qint64> pending;
        qint64 lastSucceeded = 0;
    };

    QCoro::Task<bool> mutateCuration(QString clipId, ClipFeatures::CurationChanges changes, Sender sender);
    void recordRefusal(const QString& clipId, const EngineFailure& refusal);
    void recordFailure(const QString& clipId, const EngineFailure& failure, bool connected);
    // Settles one write; answers whether the shown record changed.
    bool settle(const QString& clipId, qint64 write, bool succeeded, const ClipFeatures::CurationChanges& changes);
    [[nodiscard]] int indexOf(const QString& clipId) const;

    ConnectedProbe _connected;
    QList<ClipFeatures> _clips;
    qint64 _totalInLibrary = 0;
    qint64 _revision = 0;
    std::optional<QString> _selectedClipId;
    std::optional<QString> _curationError;
    std::optional<FailureCause> _curationErrorCause;
    QHash<QString, SongWrites> _writes;
    qint64 _writeCount = 0;
};
