#pragma once

#include "models/engine/engine_capability_report.h"
#include "models/engine/engine_startup_status.h"
#include "state/published_value.h"
#include "widgets/mix_banners/worker_restart.h"

#include <QObject>
#include <QPointer>

#include <functional>

class MixStore;
class QLabel;
class QPushButton;
class StatusBannerPill;

// The five status banners over the top of the mix page's stack (`stack`):
// the connection hint, the engine's health, broken capabilities, a stopped
// mixing worker (with its restart) and the mix's length limit. Host and
// guest see them alike, except the host's link to start a new mix.
class MixStatusBanners final : public QObject {
    Q_OBJECT

public:
    static inline const QString kHintKey = QStringLiteral("connectionHint");
    static inline const QString kEngineKey = QStringLiteral("engineHealthBanner");
    static inline const QString kCapabilityKey = QStringLiteral("degradedCapabilityBanner");
    static inline const QString kWorkerKey = QStringLiteral("workerHealthBanner");
    static inline const QString kRestartKey = QStringLiteral("workerRestartButton");
    static inline const QString kMixLimitKey = QStringLiteral("mixLimitBanner");
    static inline const QString kNewMixLinkKey = QStringLiteral("mixLimitNewMixLink");

    struct Sources {
        QPointer<MixStore> mix;
        const PublishedValue<EngineStartupStatus>* startup = nullptr;
        const PublishedValue<EngineCapabilityReport>* capabilities = nullptr;
        WorkerRestart::Request restartWorker;
        // The shell's tab switch by label, and the home's new-mix flash.
        std::function<void(const QString& label)> onSelectTab;
        std::function<void()> requestNewMixAttention;
    };

    MixStatusBanners(Sources sources, QWidget* stack);

    [[nodiscard]] WorkerRestart* workerRestart() const { return _restart; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshHint(bool connected);
    void goStartANewMix();

    Sources _sources;
    QPointer<QWidget> _stack;
    WorkerRestart* _restart;
    StatusBannerPill* _hint;
    QLabel* _hintAddress;
    StatusBannerPill* _engine;
    StatusBannerPill* _capability;
    StatusBannerPill* _worker;
    QPushButton* _restartButton;
    StatusBannerPill* _mixLimit;
    QPushButton* _newMixLink;
};
