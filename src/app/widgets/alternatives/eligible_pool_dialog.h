#pragma once

#include "widgets/alternatives/eligible_pool_sheet.h"

#include <QCoroFwd>
#include <QDialog>
#include <QPointer>

class EligiblePoolStore;
class LibraryStore;
class MixStatusStore;
class PlaylistStore;
class ProviderRegistry;
class ReadinessStore;

// The "What can play" dialog: rebuilds its sheet whenever the eligible-pool,
// readiness, playlist or mix status store notifies, so an answer that
// arrives after it opened fills the counts in place.
class EligiblePoolDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 560;

    struct Stores {
        LibraryStore* library = nullptr;
        EligiblePoolStore* eligiblePool = nullptr;
        ReadinessStore* readiness = nullptr;
        MixStatusStore* mixStatus = nullptr;  // may be absent
        PlaylistStore* playlists = nullptr;   // may be absent
    };

    // The three required stores must be given.
    EligiblePoolDialog(Stores stores, QWidget* parent = nullptr);

    [[nodiscard]] EligiblePoolSheet* sheet() const { return _sheet; }
    // What the sheet shows now, from the stores.
    [[nodiscard]] EligiblePoolSheet::Inputs inputs() const;

private:
    void refreshSheet();

    Stores _stores;
    EligiblePoolSheet* _sheet;
};

// Opens "What can play" over `parent` with the stores published in
// `providers`, asks the engine for a fresh mix status and completes when the
// dialog is closed. Raises `std::logic_error` when a required store is missing.
QCoro::Task<void> showEligiblePoolSheet(const ProviderRegistry& providers, QWidget* parent);
