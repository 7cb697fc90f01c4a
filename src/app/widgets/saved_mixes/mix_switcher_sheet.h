#pragma once

#include <QString>
#include <QWidget>

class MixLibraryPanel;
class OverlayDialog;
class OverlayHost;

// The body of the mix switcher: a drag handle, the "Mixes" heading and the
// saved-mixes panel below it.
class MixSwitcherSheet final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kSheetKey = QStringLiteral("mix-switcher-sheet");
    static inline const QString kHandleKey = QStringLiteral("mix-switcher-handle");
    static inline const QString kTitleKey = QStringLiteral("mix-switcher-title");
    static constexpr int kHandleWidth = 36;
    static constexpr int kHandleHeight = 4;
    static constexpr double kMaxHeightShare = 0.9;

    // Takes `panel` as its child.
    explicit MixSwitcherSheet(MixLibraryPanel* panel, QWidget* parent = nullptr);


    // Shows a sheet around `panel` on `host`; it grows with its content.
    static OverlayDialog* show(OverlayHost& host, MixLibraryPanel* panel);

private:
    MixLibraryPanel* _panel;
};
