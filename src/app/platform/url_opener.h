#pragma once

#include <QCoroFwd>
#include <QString>

#include <functional>

class QUrl;

// The one way the application opens a web page or a mail link, in the
// desktop's own application. Only "https", "http" and "mailto" addresses are
// opened: links may come from the engine, and another scheme could start a
// local handler or open a file. Never throws for a bad address or a failing
// launcher; it logs and answers false.
class UrlOpener final {
public:
    // Opens the address outside the application; answers the launcher's yes or no.
    using Launcher = std::function<bool(const QUrl&)>;

    static QCoro::Task<bool> open(QString url);

    // Replaces the desktop's launcher (tests); an empty one restores it.
    static void setLauncher(Launcher launcher);
};
