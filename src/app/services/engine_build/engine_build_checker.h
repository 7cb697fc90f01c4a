#pragma once

#include "models/engine/build_identity.h"
#include "models/engine/engine_build_verdict.h"
#include "models/engine/engine_probe.h"

#include <QCoroFwd>
#include <QObject>
#include <QString>

#include <optional>

class Clock;
class QNetworkAccessManager;

// Asks an engine's health endpoint (GET /healthz on its own host and port)
// which build it is, compares that with this application's build and logs
// the verdict. It never fails: a probe that gets no usable answer within
// 4 s is an `unverified` verdict with the reason.
class EngineBuildChecker final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kProbeTimeoutMs = 4'000;

    // `app` is this application's build; none for a build without a
    // release version, which is never checked.
    EngineBuildChecker(Clock& clock, std::optional<BuildIdentity> app, QObject* parent = nullptr);

    // This application's build: the release version of the build settings,
    // `direct`, and the install folder beside the executable's; none when
    // the release version is empty or "unknown".
    [[nodiscard]] static std::optional<BuildIdentity> thisAppBuild();

    [[nodiscard]] bool checksThisApp() const { return _app.has_value(); }
    // Logs that no engine build is checked, because this build has no release version.
    static void logCheckSkipped();
    QCoro::Task<EngineBuildVerdict> check(QString host, int port);

private:
    QCoro::Task<EngineProbe> probe(QString host, int port);

    Clock& _clock;
    std::optional<BuildIdentity> _app;
    QNetworkAccessManager* _network;
};
