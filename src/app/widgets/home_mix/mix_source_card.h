#pragma once

#include "widgets/home_mix/mix_source_picker.h"

#include <QCoroFwd>
#include <QPointer>
#include <QWidget>

#include <functional>

class MixSourceSlot;
class PlaylistStore;

// What the mix may draw from: the playlists of the main songs lane and of
// the vocals lane under "MIX SOURCE", each a slot that opens the picker for
// its lane, and a way to the "What can play" sheet. It follows the playlist
// store and keeps nothing of its own; the store applies a pick.
class MixSourceCard final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool compact = false;  // the library page's tighter sizes
        bool oneLine = false;  // one row instead of the stacked form
        std::function<void()> onShowDetails{};
    };

    static constexpr int kMaxWidth = 560;
    static constexpr qint64 kCheckingMs = 4000;
    static inline const QString kCheckingKey = QStringLiteral("mix-source-apply-checking");
    static inline const QString kFailedKey = QStringLiteral("mix-source-apply-failed");

    MixSourceCard(PlaylistStore& store, Options options, QWidget* parent = nullptr);

    [[nodiscard]] MixSourceSlot* mainSlot() const { return _main; }
    [[nodiscard]] MixSourceSlot* vocalsSlot() const { return _vocals; }
    [[nodiscard]] bool oneLine() const { return _options.oneLine; }
    // The picker on screen, or null.
    [[nodiscard]] MixSourcePicker* picker() const { return _picker; }

    // Opens the picker for a lane; its answer goes to the store.
    void openPicker(bool vocals);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QCoro::Task<void> apply(bool vocals, MixSourcePick pick);

    QPointer<PlaylistStore> _store;
    Options _options;
    MixSourceSlot* _main = nullptr;
    MixSourceSlot* _vocals = nullptr;
    QPointer<MixSourcePicker> _picker;
};
