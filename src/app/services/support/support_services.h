#pragma once

#include "services/diagnostics/diagnostic_bundle_service.h"
#include "services/diagnostics/diagnostic_send.h"
#include "services/diagnostics/log_source.h"
#include "services/support/support_requests.h"
#include "utils/single_flight.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>

class Clipboard;
class Clock;
class MixStore;
class StandardDirectories;
class WebSocketService;

// What the support views share: the engine's support requests, the live mix
// store (whose connection class and link decide who sees them), the
// clipboard, the folders, and the two process-wide marks (the diagnostics
// upload that runs once at a time, and the crash-report offer that asks once
// per run). Made once at start-up and handed to every support view.
class SupportServices final {
public:
    SupportServices(WebSocketService& link, MixStore& mixStore, Clipboard& clipboard, StandardDirectories& directories,
                    Clock& clock);

    [[nodiscard]] SupportRequests& requests() { return _requests; }
    [[nodiscard]] MixStore& mixStore() const { return _mixStore; }
    [[nodiscard]] Clipboard& clipboard() const { return _clipboard; }
    [[nodiscard]] StandardDirectories& directories() const { return _directories; }
    [[nodiscard]] Clock& clock() const { return _clock; }

    [[nodiscard]] SingleFlight& diagnosticsUpload() { return _diagnosticsUpload; }
    [[nodiscard]] bool crashOfferAsked() const { return _crashOfferAsked; }
    void markCrashOfferAsked() { _crashOfferAsked = true; }

    // Where the host's log sources are looked up; the process environment by default.
    void setEnvironment(QProcessEnvironment environment) { _environment = std::move(environment); }
    [[nodiscard]] QList<LogSource> hostLogSources() const;

    // A service that builds from this application's support folder at this
    // clock's time into `outputDirectory`, or into a folder of this user's
    // own in the cache when empty.
    [[nodiscard]] DiagnosticBundleService bundleService(DiagnosticBundleService::DirectoryFactory outputDirectory = {}) const;
    // Sends `bundlePath` unchanged, or builds an archive with the host's
    // sources into the private folder; the engine uploads it.
    [[nodiscard]] DiagnosticSendOptions sendOptions(QString bundlePath = {});

    [[nodiscard]] bool isHost() const;
    // A built archive can be handed to the engine by path only when it runs here.
    [[nodiscard]] bool engineOnThisComputer() const;

private:
    WebSocketService& _link;
    MixStore& _mixStore;
    Clipboard& _clipboard;
    StandardDirectories& _directories;
    Clock& _clock;
    SupportRequests _requests;
    SingleFlight _diagnosticsUpload;
    bool _crashOfferAsked = false;
    QProcessEnvironment _environment = QProcessEnvironment::systemEnvironment();
};
