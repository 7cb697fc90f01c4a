/*
 * Owns the window, the engine link and the stores that the picture functions share, and writes the
 * pictures. A caller connects once, then swaps pages in with showPage and saves either the whole
 * window or a single widget. No application event loop is started here: waitUntil and settle
 * process events themselves, so network replies and repaints get through during those calls.
 */
#include "shot_session.h"

#include "platform/clipboard.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTextStream>

ShotSession::ShotSession(QString outputFolder, QString engineHost, int enginePort)
    : _output(std::move(outputFolder))
    , _engineHost(std::move(engineHost))
    , _enginePort(enginePort)
    , _hostIdentity(Clock::system())
    , _link(Clock::system(), _hostIdentity)
    , _mixFeed(_link, _mixStore)
    , _root(new AppRootView())
{
    // Creates the output folder along with any missing parents, since saving a picture does not
    // create folders.
    _output.mkpath(QStringLiteral("."));
    _support = std::make_unique<SupportServices>(_link, _mixStore, Clipboard::system(), _directories, Clock::system());
    // As the host program lays its window out.
    _window.setWindowTitle(QStringLiteral("Quorbel"));
    _window.menuBar()->addMenu(QStringLiteral("&Help"));
    _window.setCentralWidget(_root);
    _window.resize(1280, 800);
    _window.show();
}

ShotSession::~ShotSession()
{
    _link.disconnect();
}

bool ShotSession::connect()
{
    _link.connect(_engineHost, _enginePort);
    // Connecting is asynchronous, so the answer comes from the mix store, which must report the
    // connection before the time runs out.
    return waitUntil([this] { return _mixStore.isConnected(); });
}

void ShotSession::showPage(QWidget* page)
{
    QStackedWidget* pages = _root->pageStack();
    // Taking a page out of the stack does not delete it, so each old page is also scheduled for
    // deletion. Its destructor runs later, which matters to callers whose page points at local
    // objects.
    while (pages->count() > 0) {
        QWidget* old = pages->widget(0);
        pages->removeWidget(old);
        old->deleteLater();
    }
    pages->addWidget(page);
    pages->setCurrentWidget(page);
    settle();
}

bool ShotSession::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds without
    // processing any events.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void ShotSession::settle()
{
    // Runs for the full 150 ms even when nothing is pending, because there is no condition to tell
    // that drawing is done.
    const QDeadlineTimer deadline(150);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool ShotSession::saveWidget(const QString& name, QWidget& widget)
{
    settle();
    const QString path = _output.filePath(name + QStringLiteral(".png"));
    // A missing folder or a failed write shows up as false here; it is printed and passed on, and
    // the run continues.
    const bool saved = widget.grab().save(path);
    QTextStream(stderr) << "shots: " << (saved ? "wrote " : "could not write ") << path << Qt::endl;
    return saved;
}

bool ShotSession::save(const QString& name)
{
    settle();
    const QString path = _output.filePath(name + QStringLiteral(".png"));
    const bool saved = _window.grab().save(path);
    QTextStream(stderr) << "shots: " << (saved ? "wrote " : "could not write ") << path << Qt::endl;
    return saved;
}
