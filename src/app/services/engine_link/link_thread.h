#pragma once

#include <QThread>

// The thread the engine socket lives on: it reads the socket, assembles its
// messages, joins chunks and parses frames there, so a large mix reply never
// holds the event loop's thread. Started when first used; stopped (after the
// objects still deleted on it are gone) when this is destroyed. It runs a few
// steps of nice above the thread that started it, so the window's thread wins
// a shared core.
class LinkThread final {
public:
    static constexpr int kNiceAboveWindow = 5;

    LinkThread();
    ~LinkThread();
    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    // Moves `object` (which has no parent) to the thread, starting it first.
    void adopt(QObject* object);

private:
    QThread _thread;
};
