/*
 * Shows snack bars and banners one at a time from their queues and dialogs from a stack, all as
 * children of one widget laid over the parent. A change to what is on screen ends in `relayout`,
 * which places the views, or directly in `updateInputRegion`, which masks, raises or hides the
 * host. Events filtered from the parent, the floor and the views lead back to `relayout`, mostly
 * through a queued call. Views leave by `retire`, dialogs by their `closed` signal.
 */
#include "widgets/overlay/overlay_host.h"

#include "widgets/overlay/banner_view.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/snack_bar_view.h"
#include "widgets/theme/theme_colors.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <utility>

namespace {

// Takes the height for this width where the widget has one, else its size hint, but never less
// than its minimum hint: a hint of 40 with a minimum of 48 gives 48.
int heightAt(QWidget* widget, int width)
{
    const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
    return std::max(height >= 0 ? height : widget->sizeHint().height(), widget->minimumSizeHint().height());
}

}  // namespace

OverlayHost::OverlayHost(QWidget* parent, Clock& clock)
    : QWidget(parent)
    , _snackBarTimer(clock)
{
    setObjectName(kObjectName);
    hide();
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
}

OverlayHost::~OverlayHost()
{
    // Dialogs still open go down with the host as its children; by then the
    // host's own lists are gone, so they must not report back to it.
    for (const OpenDialog& open : _dialogs) {
        if (open.dialog)
            disconnect(open.dialog, nullptr, this, nullptr);
    }
}

OverlayHost* OverlayHost::of(const QWidget* widget)
{
    // Climbs from the widget and looks at each level for the level itself or a direct child being
    // a host, so the nearest one wins. A widget inside a dialog finds the host as its own
    // ancestor, one on a page finds it beside the page.
    for (const QWidget* level = widget; level; level = level->parentWidget()) {
        if (auto* host = qobject_cast<OverlayHost*>(const_cast<QWidget*>(level)))
            return host;
        if (auto* host = level->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    }
    return nullptr;
}

void OverlayHost::showSnackBar(SnackBar snackBar)
{
    _snackBars.push_back(std::move(snackBar));
    if (!_snackBarView)
        showNextSnackBar();
}

void OverlayHost::removeCurrentSnackBar()
{
    _snackBarTimer.stop();
    if (!_snackBarView)
        return;
    retire(_snackBarView);
    _snackBarView = nullptr;
    // Taken out before the next snack bar stores its own hook in the same field; otherwise the
    // wrong hook would run.
    const std::function<void()> closed = std::exchange(_snackBarClosed, {});
    showNextSnackBar();
    // After the next one is up, so a hook that shows a snack bar only queues it.
    if (closed)
        closed();
}

void OverlayHost::keepSnackBarsAbove(QWidget* floor)
{
    if (_snackBarFloor == floor)
        return;
    if (_snackBarFloor)
        _snackBarFloor->removeEventFilter(this);
    _snackBarFloor = floor;
    if (floor)
        floor->installEventFilter(this);
    relayout();
}

QWidget* OverlayHost::currentSnackBar() const
{
    return _snackBarView;
}

void OverlayHost::showNextSnackBar()
{
    if (_snackBars.empty()) {
        updateInputRegion();
        return;
    }
    SnackBar next = std::move(_snackBars.front());
    _snackBars.pop_front();
    _snackBarView = new SnackBarView(next, this);
    _snackBarClosed = std::move(next.onClosed);
    _snackBarView->installEventFilter(this);
    connect(_snackBarView, &SnackBarView::actionPressed, this,
            [this, view = _snackBarView, onPressed = next.action ? next.action->onPressed : std::function<void()>()] {
                // The view may have been replaced by the time its signal arrives, and a later
                // snack bar must not be removed for it. Removal comes first, so the closed hook
                // runs before the action's callback.
                if (view == _snackBarView)
                    removeCurrentSnackBar();
                if (onPressed)
                    onPressed();
            });
    _snackBarView->show();
    // The duration counts from here, so time spent waiting in the queue does not shorten it.
    _snackBarTimer.start(next.durationMs, [this] { removeCurrentSnackBar(); });
    relayout();
}

void OverlayHost::showBanner(Banner banner)
{
    _banners.push_back(std::move(banner));
    if (!_bannerView)
        showNextBanner();
}

void OverlayHost::hideCurrentBanner()
{
    if (!_bannerView)
        return;
    retire(_bannerView);
    _bannerView = nullptr;
    showNextBanner();
}

QWidget* OverlayHost::currentBanner() const
{
    return _bannerView;
}

void OverlayHost::showNextBanner()
{
    if (_banners.empty()) {
        updateInputRegion();
        return;
    }
    _bannerView = new BannerView(_banners.front(), this);
    _banners.pop_front();
    _bannerView->installEventFilter(this);
    _bannerView->show();
    relayout();
}

void OverlayHost::showDialog(OverlayDialog* dialog)
{
    dialog->setParent(this);
    dialog->installEventFilter(this);
    // The focus is remembered before `focusFirst` moves it into the dialog, so `forgetDialog` can
    // give it back.
    _dialogs.push_back({dialog, QApplication::focusWidget()});
    connect(dialog, &OverlayDialog::closed, this, [this, dialog] { forgetDialog(dialog); });
    dialog->show();
    dialog->raise();
    relayout();
    dialog->focusFirst();
}

OverlayDialog* OverlayHost::topDialog() const
{
    for (auto it = _dialogs.rbegin(); it != _dialogs.rend(); ++it) {
        if (it->dialog && !it->dialog->isClosed())
            return it->dialog;
    }
    return nullptr;
}

void OverlayHost::forgetDialog(OverlayDialog* dialog)
{
    const auto it = std::find_if(_dialogs.begin(), _dialogs.end(), [dialog](const OpenDialog& open) { return open.dialog == dialog; });
    if (it == _dialogs.end())
        return;
    // Copied out because erasing the entry destroys it. While another dialog is open that one gets
    // the focus, not the remembered widget, which may lie on the page under the shade.
    const QPointer<QWidget> focusBefore = it->focusBefore;
    _dialogs.erase(it);
    if (OverlayDialog* below = topDialog())
        below->setFocus(Qt::OtherFocusReason);
    else if (focusBefore)
        focusBefore->setFocus(Qt::OtherFocusReason);
    updateInputRegion();
    update();
}

void OverlayHost::retire(QWidget* view)
{
    // Out of sight and out of `findChild` at once; deleted once its own signal has returned.
    view->hide();
    view->setObjectName(QString());
    view->removeEventFilter(this);
    view->deleteLater();
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        // A resize is followed at once. An added child waits for the queued relayout, since it may
        // still be under construction when `ChildAdded` arrives.
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            relayout();
        } else if (event->type() == QEvent::ChildAdded) {
            // A page added after this layer would cover it.
            scheduleRelayout();
        }
    } else if (watched == _snackBarFloor) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            scheduleRelayout();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::LayoutRequest) {
        scheduleRelayout();
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayHost::scheduleRelayout()
{
    if (_relayoutPending)
        return;
    _relayoutPending = true;
    QMetaObject::invokeMethod(this, [this] {
        // Several requests in one turn share a single relayout. Clearing the flag first lets a
        // request made during that relayout schedule another.
        _relayoutPending = false;
        relayout();
    }, Qt::QueuedConnection);
}

void OverlayHost::relayout()
{
    const int width = this->width();
    const int height = this->height();
    if (_bannerView)
        _bannerView->setGeometry(0, 0, width, heightAt(_bannerView, width));
    if (_snackBarView) {
        // In a host of 1000 by 800 without a floor, a snack bar 48 high is 600 wide and sits at x
        // 200, y 800 - 16 - 48 = 736. At width 400 it shrinks to 368, at x 16.
        const int snackWidth = std::max(0, std::min(width - 2 * kEdgeMargin, kSnackBarMaxWidth));
        const int snackHeight = heightAt(_snackBarView, snackWidth);
        _snackBarView->setGeometry((width - snackWidth) / 2, snackBarBottom() - kEdgeMargin - snackHeight, snackWidth, snackHeight);
    }
    for (const OpenDialog& open : _dialogs) {
        if (!open.dialog)
            continue;
        if (const std::optional<double> share = open.dialog->sheetHeightShare()) {
            // With the host at 1000 by 800 and a share of 0.5, a sheet that prefers 500 gets 400:
            // 720 wide, at x 140, y 400.
            const int sheetWidth = std::min(width, kSheetMaxWidth);
            const int sheetHeight = std::min(open.dialog->preferredHeight(sheetWidth), int(height * *share));
            open.dialog->setGeometry((width - sheetWidth) / 2, height - sheetHeight, sheetWidth, sheetHeight);
            continue;
        }
        const int dialogWidth = std::max(0, std::min(width - 2 * kDialogMargin, kDialogMaxWidth));
        // The margin is kept above and below: in a height of 800 a dialog that prefers 900 gets
        // 720 at y 40, and its content scrolls.
        const int dialogHeight = std::min(open.dialog->preferredHeight(dialogWidth), std::max(0, height - 2 * kDialogMargin));
        open.dialog->setGeometry((width - dialogWidth) / 2, (height - dialogHeight) / 2, dialogWidth, dialogHeight);
    }
    updateInputRegion();
}

int OverlayHost::snackBarBottom() const
{
    const int bottom = height();
    QWidget* base = parentWidget();
    // `mapTo` needs `base` to be an ancestor of the floor, so a floor elsewhere, like a hidden or
    // deleted one, leaves the full height.
    if (!base || !_snackBarFloor || !base->isAncestorOf(_snackBarFloor) || !_snackBarFloor->isVisibleTo(base))
        return bottom;
    const int floorTop = _snackBarFloor->mapTo(base, QPoint(0, 0)).y();
    // The host fills its parent from the origin, so the parent's coordinates serve here too. A
    // floor whose top lies outside the host is clamped to its edges.
    return std::clamp(floorTop, 0, bottom);
}

void OverlayHost::updateInputRegion()
{
    const bool dialogOpen = topDialog() != nullptr;
    if (!dialogOpen && !_snackBarView && !_bannerView) {
        hide();
        return;
    }
    if (dialogOpen) {
        clearMask();
    } else {
        // The mask lets presses beside the notices reach the page. It is built from their
        // geometry, so it must be renewed after they move; an open dialog drops it so the shade
        // covers everything.
        QRegion region;
        if (_snackBarView)
            region += _snackBarView->geometry();
        if (_bannerView)
            region += _bannerView->geometry();
        setMask(region);
    }
    // `isHidden` looks at the host's own state; `isVisible` would also be false while the window
    // is not shown yet.
    if (isHidden())
        show();
    raise();
}

void OverlayHost::paintEvent(QPaintEvent*)
{
    if (!topDialog())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(ThemeColors::kScrim));
}

void OverlayHost::mousePressEvent(QMouseEvent* event)
{
    // Only the shade under a dialog gets here: a press on it closes the top dialog.
    event->accept();
    if (OverlayDialog* dialog = topDialog(); dialog && dialog->dismissesOnOutsidePress())
        dialog->close();
}
