#pragma once

#include <QObject>
#include <QPointer>

class CatalogProcessingStore;
class EngineFrame;
class ReadinessStore;
class ScanLibraryStore;
class WebSocketService;

// The engine's pushes about preparing the library: scan progress (handed to
// the scan the onboarding screens follow, with the engine's capabilities
// asked again once a scan ends), processing progress and readiness
// snapshots. Stages after which songs were analysed, localised or processed
// are announced. Each store is optional: an absent one is skipped.
class LibraryProgressFeed final : public QObject {
    Q_OBJECT

public:
    struct Stores {
        QPointer<CatalogProcessingStore> catalogProcessing;
        QPointer<ReadinessStore> readiness;
    };

    LibraryProgressFeed(WebSocketService& link, Stores stores, QObject* parent = nullptr);

    // The onboarding screens' scan store takes the scan progress from now on,
    // in place of another, while it lives or until it stops following.
    void followScan(ScanLibraryStore& store);
    // Stops feeding `store`; a store that another replaced is left alone.
    void stopFollowingScan(const ScanLibraryStore& store);
    // The scan store the onboarding screens follow; null for none.
    [[nodiscard]] ScanLibraryStore* followedScan() const;

signals:
    // Songs were analysed, localised or processed: library results may be stale.
    void libraryCatalogChanged();
    // Another scan store is followed, or none any more.
    void followedScanChanged();

private:
    void applyScanProgress(const EngineFrame& frame);
    void applyProcessingProgress(const EngineFrame& frame);
    void applyReadinessSnapshot(const EngineFrame& frame);

    WebSocketService& _link;
    Stores _stores;
    QPointer<ScanLibraryStore> _followedScan;
    QMetaObject::Connection _followedScanGone;
};
