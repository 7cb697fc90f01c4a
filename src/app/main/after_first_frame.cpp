#include "main/after_first_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Watches the window for its first repaint, then schedules the work and goes.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget& window, QObject* context, std::function<void()> run)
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

void afterFirstFrame(QWidget* window, QObject* context, std::function<void()> run)
{
    if (!window || !window->isVisible()) {
        QTimer::singleShot(0, context, std::move(run));
        return;
    }
    new FirstFrameWatch(*window, context, std::move(run));
}
