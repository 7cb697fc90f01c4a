#pragma once

#include "platform/clock.h"
#include "platform/scheduled_timer.h"
#include "widgets/overlay/banner.h"
#include "widgets/overlay/snack_bar.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <vector>

class BannerView;
class OverlayDialog;
class SnackBarView;

// The layer over a page stack where every feature shows its snack bars,
// banners and dialogs. It covers its parent and takes input only where a
// notice or a dialog shows; it lives inside the window's central view, so it
// never covers the window's menu.
//
// Snack bars queue: a new one waits behind the one on screen unless the
// caller removes that first, and each leaves after its own duration on the
// given clock. Banners queue the same way and stay until hidden. Dialogs
// stack, the newest on top.
class OverlayHost final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("overlay-host");
    static constexpr int kEdgeMargin = 16;
    static constexpr int kSnackBarMaxWidth = 600;
    static constexpr int kDialogMaxWidth = 560;
    static constexpr int kDialogMargin = 40;
    static constexpr int kSheetMaxWidth = 720;

    explicit OverlayHost(QWidget* parent, Clock& clock = Clock::system());
    ~OverlayHost() override;

    // The host of the page that `widget` is on, or null.
    [[nodiscard]] static OverlayHost* of(const QWidget* widget);

    void showSnackBar(SnackBar snackBar);
    // Removes the snack bar on screen at once; the next one in the queue shows.
    void removeCurrentSnackBar();
    [[nodiscard]] QWidget* currentSnackBar() const;
    // Snack bars waiting behind the one on screen.
    [[nodiscard]] qsizetype queuedSnackBarCount() const { return qsizetype(_snackBars.size()); }
    // Snack bars rise above `floor` (a bottom bar of the page) while it shows,
    // so they never cover it; they follow it when it moves or resizes.
    void keepSnackBarsAbove(QWidget* floor);

    void showBanner(Banner banner);
    void hideCurrentBanner();
    [[nodiscard]] QWidget* currentBanner() const;

    // Shows `dialog` over the page and owns it until it closes.
    void showDialog(OverlayDialog* dialog);
    [[nodiscard]] OverlayDialog* topDialog() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct OpenDialog {
        QPointer<OverlayDialog> dialog;
        QPointer<QWidget> focusBefore;
    };

    void showNextSnackBar();
    void showNextBanner();
    void forgetDialog(OverlayDialog* dialog);
    void retire(QWidget* view);
    void scheduleRelayout();
    void relayout();
    void updateInputRegion();
    [[nodiscard]] int snackBarBottom() const;

    ScheduledTimer _snackBarTimer;
    std::deque<SnackBar> _snackBars;
    QPointer<SnackBarView> _snackBarView;
    QPointer<QWidget> _snackBarFloor;
    std::function<void()> _snackBarClosed;
    std::deque<Banner> _banners;
    QPointer<BannerView> _bannerView;
    std::vector<OpenDialog> _dialogs;
    bool _relayoutPending = false;
};
