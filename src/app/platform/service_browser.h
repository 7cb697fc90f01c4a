#pragma once

#include "platform/browse_event.h"

#include <QCoroFwd>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// A DNS-SD browser for one service type. Its event stream is its two
// signals; a browser without a stream says so after `initialize`. Each
// browse uses a browser of its own.
class ServiceBrowser : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ServiceBrowser() override = default;

    // Prepares the platform browser; throws when it cannot.
    virtual QCoro::Task<void> initialize() = 0;
    [[nodiscard]] virtual bool hasEventStream() const = 0;
    // Starts browsing; throws when it cannot.
    virtual QCoro::Task<void> start() = 0;
    // Stops browsing; may throw.
    virtual QCoro::Task<void> stop() = 0;
    // Asks for the service's addresses, port and attributes; they arrive as a
    // resolved or updated event. Throws when the request cannot be made.
    virtual QCoro::Task<void> resolve(BrowsedService service) = 0;

signals:
    void browseEvent(const BrowseEvent& event);
    // The stream failed; later events may still come.
    void streamError(const QString& error);
};

// Makes a new browser for a service type such as "_quorbel._tcp".
using ServiceBrowserFactory = std::function<std::unique_ptr<ServiceBrowser>(const QString& type)>;
