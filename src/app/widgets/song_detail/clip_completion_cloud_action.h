#pragma once

#include "models/clip/completion_cloud_pending.h"
#include "models/library/cloud_reanalysis_row.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// Online preparation of one song: a dry-run estimate, the confirmed send
// and later checks for the result, one engine request each. Its state lives
// as long as the view for that song.
class ClipCompletionCloudAction final : public QWidget {
    Q_OBJECT

public:
    // The last dry-run answer.
    struct CloudEstimate {
        bool eligible = false;
        bool alreadyPending = false;
        qint64 uploadBytes = 0;
        QStringList unmeasured;
    };

    ClipCompletionCloudAction(SongDetailServices services, QString clipId, std::optional<CompletionCloudPending> pending,
                              QWidget* parent = nullptr);

    [[nodiscard]] const QString& clipId() const { return _clipId; }
    // A new record for the same song changes only what is pending.
    void setPending(std::optional<CompletionCloudPending> pending);

    [[nodiscard]] static QString megabytes(qint64 bytes);

private:
    QCoro::Task<std::optional<EngineResult<QList<CloudReanalysisRow>>>> _reanalysis(bool send);
    QCoro::Task<void> _ask();
    QCoro::Task<void> _confirm();
    QCoro::Task<void> _check();
    void onPressed();
    void render();
    void _say(const QString& message, bool failure, const QString& details = QString());
    // Says why the request gave no rows: it failed, or the engine refused it.
    void _sayFailure(const EngineFailure& failure);
    // None when the answer has no row for the song; that is then already said.
    std::optional<CloudReanalysisRow> _rowFor(const QList<CloudReanalysisRow>& rows);
    void _sayRowFailure(const CloudReanalysisRow& row, const QString& fallback);
    [[nodiscard]] static QString _rowDetails(const CloudReanalysisRow& row);

    SongDetailServices _services;
    const QString _clipId;
    std::optional<CompletionCloudPending> _pending;

    bool _busy = false;
    std::optional<CloudEstimate> _estimate;
    bool _sent = false;
    std::optional<QString> _message;
    bool _failure = false;
    QString _details;

    QVBoxLayout* _column;
    QLabel* _pendingLabel;
    QLabel* _expiredLabel;
    QLabel* _estimateLabel;
    QLabel* _unmeasuredLabel;
    QWidget* _outcome = nullptr;
    QLabel* _working;
    QPushButton* _button;
};
