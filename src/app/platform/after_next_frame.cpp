#include "platform/after_next_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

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
                QTimer::singleShot(0, _context, std::move(_run));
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
        QTimer::singleShot(0, context, std::move(run));
        return;
    }
    new NextFrameWatch(*window, context, std::move(run));
}
