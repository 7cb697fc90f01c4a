/*
 * Judges whether an engine and this app belong together by a chain of early returns, each filling
 * in the status and a readable reason. The order carries meaning: a shared install folder
 * outweighs flavour and version, and a flavour conflict outweighs equal versions. The engine's
 * identity is put in the verdict once the probe is known to hold one.
 */
#include "services/engine_build/compare_builds.h"

#include "utils/install_root.h"

namespace {

using Status = EngineBuildVerdict::Status;
using Mismatch = EngineBuildVerdict::Mismatch;

bool distributed(BuildFlavor flavor)
{
    return flavor == BuildFlavor::store || flavor == BuildFlavor::direct;
}

QString versionOrUnknown(const BuildIdentity& build)
{
    return build.version().value_or(QStringLiteral("unknown"));
}

}  // namespace

EngineBuildVerdict compareBuilds(const BuildIdentity& app, const EngineProbe& probe)
{
    EngineBuildVerdict verdict;
    verdict.app = app;
    if (probe.kind == EngineProbe::Kind::unverifiable) {
        verdict.status = Status::unverified;
        verdict.detail = QStringLiteral("could not read the engine build: ") + probe.detail;
        return verdict;
    }
    // Testing the identity as well as the kind is what makes the dereference below valid.
    if (probe.kind == EngineProbe::Kind::unidentified || !probe.identity) {
        verdict.status = Status::mismatch;
        verdict.mismatch = Mismatch::unidentified;
        verdict.detail = QStringLiteral("the engine reports no build, so it predates the build check and is not the one "
                                        "this app (")
                         + app.describe() + QStringLiteral(") started with");
        return verdict;
    }
    const BuildIdentity& engine = *probe.identity;
    verdict.engine = engine;
    // The detail text dereferences the engine's root, so this relies on same() being true only
    // when that root is known.
    if (InstallRoot::same(app.root(), engine.root())) {
        verdict.status = Status::match;
        verdict.detail = QStringLiteral("the engine runs from this app's own install folder (") + *engine.root()
                         + QStringLiteral("); engine ") + engine.describe() + QStringLiteral(", app ") + app.describe();
        return verdict;
    }
    // Store against direct is a mismatch even at equal versions. With dev on either side the rule
    // is passed over and the versions decide.
    if (distributed(app.flavor()) && distributed(engine.flavor()) && app.flavor() != engine.flavor()) {
        verdict.status = Status::mismatch;
        verdict.mismatch = Mismatch::otherFlavor;
        verdict.detail = QStringLiteral("the engine is build ") + engine.describe() + QStringLiteral(" and this app is build ")
                         + app.describe();
        return verdict;
    }
    const std::optional<AppVersion> engineVersion = engine.comparableVersion();
    const std::optional<AppVersion> appVersion = app.comparableVersion();
    // One missing version is enough to stop here as unverified rather than mismatch. When both are
    // missing, the text names the engine's.
    if (!engineVersion || !appVersion) {
        verdict.status = Status::unverified;
        verdict.detail = QStringLiteral("versions not compared: ")
                         + (!engineVersion ? QStringLiteral("the engine did not give a version it could be compared by (")
                                                 + versionOrUnknown(engine) + QLatin1Char(')')
                                           : QStringLiteral("this app build has a version that is not x.y.z (")
                                                 + versionOrUnknown(app) + QLatin1Char(')'));
        return verdict;
    }
    // The parsed versions are compared, not their texts. A dev app and a direct engine that both
    // parse to 1.4.0 are a match, with the flavours shown as app/engine.
    if (*engineVersion == *appVersion) {
        verdict.status = Status::match;
        verdict.detail = QStringLiteral("same version ") + versionOrUnknown(app) + QStringLiteral(", flavours ")
                         + buildFlavorWireName(app.flavor()) + QLatin1Char('/') + buildFlavorWireName(engine.flavor());
        return verdict;
    }
    verdict.status = Status::mismatch;
    verdict.mismatch = Mismatch::differentVersion;
    verdict.detail = QStringLiteral("the engine is version ") + versionOrUnknown(engine)
                     + QStringLiteral(" and this app is version ") + versionOrUnknown(app);
    return verdict;
}
