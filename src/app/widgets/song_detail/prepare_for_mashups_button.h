#pragma once

#include "platform/scheduled_timer.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CatalogProcessingStore;
class OverlayHost;
class QLabel;
class QPushButton;

// "Prepare for mashups" for a song without its vocals and instrumental:
// asks the engine to prepare it now, then watches the song's processing
// status for the verdict and reports it. The watch gives up after 900 s
// without any processing news, or when the link drops. Host only.
class PrepareForMashupsButton final : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 kSilenceBoundMs = 900'000;
    static constexpr qint64 kOutcomeMs = 6000;
    static constexpr qint64 kStartedMs = 8000;

    PrepareForMashupsButton(SongDetailServices services, QString clipId, std::optional<bool> hasStems,
                            QWidget* parent = nullptr);

    [[nodiscard]] bool watching() const { return _watching; }

private:
    void render();
    QCoro::Task<void> _press();
    void _armVerdictListener();
    void _disarmVerdictListener();
    void _restartSilenceBound();
    void _onSilenceBoundPassed();
    void _onProcessingChanged();
    void _onConnectionChanged();
    void _giveUpOnVerdict(const QString& key, const QString& text);
    void _show(const QString& key, const QString& text);
    [[nodiscard]] std::optional<QString> status() const;

    SongDetailServices _services;
    const QString _clipId;
    const std::optional<bool> _hasStems;
    QPointer<OverlayHost> _host;

    bool _pressing = false;
    bool _watching = false;
    std::optional<QString> _stageAtArm;
    bool _stageMoved = false;
    ScheduledTimer _silence;
    bool _wasConnected = false;
    bool _gaveUpWaiting = false;
    std::optional<QString> _stageAtGiveUp;
    qint64 _pressGeneration = 0;

    QLabel* _ready;
    QWidget* _action;
    QPushButton* _button;
};
