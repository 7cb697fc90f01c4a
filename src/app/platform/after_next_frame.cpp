#include "platform/after_next_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Runs `run` from a zero-interval timer rather than a posted call: posted
// calls run before the loop's due timers and input, so the work would join the
// frame's turn instead of following it.
void runAfterDueWork(QObject* context, std::function<void()> run)
{
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, context, [timer, run = std::move(run)] {
        timer->deleteLater();
        run();
    });
    timer->start(0);
}

// Watches the window for its next repaint, then schedules the work and goes.
class NextFrameWatch final : public QObject {
public:
    NextFrameWatch(QWidget& window, QObject* context, std::function<void()> run)
        : QObject(&window)
        , _context(context)
        , _run(std::move(run))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The frame is painted once this event is handled: the work comes after it.
            if (_context)
                runAfterDueWork(_context, std::move(_run));
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QObject> _context;
    std::function<void()> _run;
};

}  // namespace

void afterNextFrame(QWidget* window, QObject* context, std::function<void()> run)
{
    if (!window || !window->isVisible()) {
        runAfterDueWork(context, std::move(run));
        return;
    }
    new NextFrameWatch(*window, context, std::move(run));
}
