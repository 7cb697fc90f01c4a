#pragma once

#include "platform/service_browser.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

#include <optional>
#include <vector>

class FakeServiceBrowser;

// A scripted stand-in for the platform's DNS-SD browsers: the factory makes
// browsers that follow `script` and report what was asked of them here. A
// resolve answers with the instance's scripted data at once, as a resolved
// event (updated for a later answer).
class FakeServiceBrowsers final {
public:
    struct Script {
        bool noEventStream = false;
        std::optional<QString> initializeFailure;
        std::optional<QString> startFailure;
        std::optional<QString> resolveFailure;
        std::optional<QString> stopFailure;
    };

    Script script;
    // What resolving a service of that name answers; without an entry a
    // resolve answers nothing.
    QMap<QString, BrowsedService> resolutions;

    [[nodiscard]] ServiceBrowserFactory factory();

    // The browser made last, while it lives.
    [[nodiscard]] FakeServiceBrowser* latest() const { return _made.empty() ? nullptr : _made.back().data(); }
    [[nodiscard]] int made() const { return int(_made.size()); }
    [[nodiscard]] const QStringList& types() const { return _types; }
    [[nodiscard]] int starts() const { return _starts; }
    [[nodiscard]] int stops() const { return _stops; }
    [[nodiscard]] const QStringList& resolveRequests() const { return _resolveRequests; }

    // A service as a browser reports it found: name and type only.
    [[nodiscard]] static BrowsedService found(const QString& name);
    // The same, resolved at `addresses` with SRV `port` and `txt`.
    [[nodiscard]] static BrowsedService resolved(const QString& name, const QStringList& addresses, int port,
                                                 const QMap<QString, QString>& txt);

private:
    friend class FakeServiceBrowser;

    std::vector<QPointer<FakeServiceBrowser>> _made;
    QStringList _types;
    int _starts = 0;
    int _stops = 0;
    QStringList _resolveRequests;
};

class FakeServiceBrowser final : public ServiceBrowser {
    Q_OBJECT

public:
    explicit FakeServiceBrowser(FakeServiceBrowsers& owner);

    QCoro::Task<void> initialize() override;
    [[nodiscard]] bool hasEventStream() const override { return _initialized && !_owner.script.noEventStream; }
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> resolve(BrowsedService service) override;

    // Reports a service found, lost, or resolved without being asked.
    void announce(const QString& name);
    void withdraw(const QString& name);
    void report(BrowseEventKind kind, const BrowsedService& service);
    void failStream(const QString& error);

private:
    FakeServiceBrowsers& _owner;
    bool _initialized = false;
    QStringList _answered;  // names resolved before
};
