/*
 * Wires the shared support objects together for the views. The bundle service and the send options
 * it hands out hold callbacks, not values, so folders, time and log sources are looked up when a
 * callback runs. Those callbacks refer back to objects owned elsewhere or to this one, which sets
 * how long each must live.
 */
#include "services/support/support_services.h"

#include "platform/clock.h"
#include "platform/standard_directories.h"
#include "services/diagnostics/host_log_sources.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/web_socket_service.h"
#include "services/support/engine_location.h"
#include "state/mix_store.h"
#include <QCoroTask>

SupportServices::SupportServices(WebSocketService& link, MixStore& mixStore, Clipboard& clipboard,
                                 StandardDirectories& directories, Clock& clock)
    : _link(link)
    , _mixStore(mixStore)
    , _clipboard(clipboard)
    , _directories(directories)
    , _clock(clock)
    , _requests(link)
{
}

QList<LogSource> SupportServices::hostLogSources() const
{
    return resolveHostLogSources(_environment);
}

DiagnosticBundleService SupportServices::bundleService(DiagnosticBundleService::DirectoryFactory outputDirectory) const
{
    // Capturing these pointers instead of `this` ties the returned service to the directories and
    // the clock, not to the lifetime of this object.
    StandardDirectories* directories = &_directories;
    Clock* clock = &_clock;
    // An empty `std::function` tests false, so the default argument lands here and gets the
    // private folder under the cache.
    if (!outputDirectory)
        outputDirectory = [directories] { return DiagnosticBundleService::privateOutputFolder(directories->cache()); };
    return DiagnosticBundleService({[directories] { return directories->appSupport(); }, std::move(outputDirectory),
                                    [clock] { return clock->wallMs(); }, true});
}

DiagnosticSendOptions SupportServices::sendOptions(QString bundlePath)
{
    DiagnosticSendOptions options;
    options.bundlePath = std::move(bundlePath);
    // These three callbacks capture `this`, so this object must outlive the options and any send
    // still using them.
    options.hostLogSourcesResolver = [this] { return hostLogSources(); };
    options.serviceFactory = [this] { return bundleService(); };
    options.uploadFn = [this](QString path) { return _requests.uploadDiagnostics(std::move(path)); };
    return options;
}

bool SupportServices::isHost() const
{
    return _mixStore.connectionClass() == ConnectionClass::host;
}

bool SupportServices::engineOnThisComputer() const
{
    return engineRunsOnThisComputer(_mixStore.isLoopback(), _link.url());
}
