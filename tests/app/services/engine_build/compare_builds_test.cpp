/*
 * Checks the rules that decide whether a running engine belongs to this app, and the folder
 * comparison those rules lean on. The first half feeds one fixed app identity and a table of
 * probes to compareBuilds() and compares the status, the mismatch kind and the exact wording. The
 * second half checks how install folders are normalized, compared and derived from the path of the
 * app's executable.
 */
#include "services/engine_build/compare_builds.h"
#include "utils/install_root.h"

#include <gtest/gtest.h>

namespace {

using Status = EngineBuildVerdict::Status;
using Mismatch = EngineBuildVerdict::Mismatch;

// The root is spelled with forward slashes, capitals and a trailing slash, so the install folder
// row, which passes c:\quorbel\backend, matches only if both spellings are normalized.
const BuildIdentity kApp(QStringLiteral("0.12.4"), BuildFlavor::direct, QStringLiteral("C:/Quorbel/backend/"));

// Without a root the folder rule has nothing to compare, so flavour and version decide the
// verdict.
EngineProbe identified(const char* version, BuildFlavor flavor, std::optional<QString> root = std::nullopt)
{
    return EngineProbe{EngineProbe::Kind::identified,
                       BuildIdentity(version ? std::optional(QString::fromLatin1(version)) : std::nullopt, flavor, root),
                       {}};
}

struct VerdictCase {
    // gtest uses this as the suffix of the test's name, so it must be unique among the rows and
    // hold only letters, digits and underscores.
    const char* name;
    EngineProbe probe;
    Status status;
    std::optional<Mismatch> mismatch;
    QString detail;
};

class CompareBuildsTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(CompareBuildsTest, TheFirstRuleThatAppliesDecides)
{
    const EngineBuildVerdict verdict = compareBuilds(kApp, GetParam().probe);
    EXPECT_EQ(verdict.status, GetParam().status);
    EXPECT_EQ(verdict.mismatch, GetParam().mismatch);
    EXPECT_EQ(verdict.detail, GetParam().detail);
    EXPECT_EQ(verdict.app, kApp);
    // The engine identity is passed through unchanged, also when the probe has none.
    EXPECT_EQ(verdict.engine, GetParam().probe.identity);
    // No row may block, and that includes the mismatches.
    EXPECT_FALSE(verdict.blocks());
}

// The rows pin the order of the rules. A shared install folder wins even though 0.1.0 (store)
// differs from 0.12.4 (direct) in both version and flavour. Next, store against direct is a
// mismatch although the versions are equal, whereas dev goes together with direct. Versions come
// last: "v0.12.4+build.9" is reduced to 0.12.4 and matches, "0.12" and "unknown" cannot be
// compared and give unverified instead of a mismatch, and 0.13.0 is a real difference.
INSTANTIATE_TEST_SUITE_P(
    EngineBuild, CompareBuildsTest,
    ::testing::Values(
        VerdictCase{"unverifiable_probe",
                    EngineProbe{EngineProbe::Kind::unverifiable, std::nullopt, QStringLiteral("GET /healthz did not answer JSON")},
                    Status::unverified, std::nullopt,
                    QStringLiteral("could not read the engine build: GET /healthz did not answer JSON")},
        VerdictCase{"no_build", EngineProbe{EngineProbe::Kind::unidentified, std::nullopt, {}}, Status::mismatch,
                    Mismatch::unidentified,
                    QStringLiteral("the engine reports no build, so it predates the build check and is not the one this "
                                   "app (0.12.4 (direct)) started with")},
        VerdictCase{"same_install_folder", identified("0.1.0", BuildFlavor::store, QStringLiteral("c:\\quorbel\\backend")),
                    Status::match, std::nullopt,
                    QStringLiteral("the engine runs from this app's own install folder (c:\\quorbel\\backend); engine "
                                   "0.1.0 (store), app 0.12.4 (direct)")},
        VerdictCase{"other_distribution_with_the_same_version", identified("0.12.4", BuildFlavor::store),
                    Status::mismatch, Mismatch::otherFlavor,
                    QStringLiteral("the engine is build 0.12.4 (store) and this app is build 0.12.4 (direct)")},
        VerdictCase{"dev_flavour_and_decorated_same_version", identified("v0.12.4+build.9", BuildFlavor::dev),
                    Status::match, std::nullopt, QStringLiteral("same version 0.12.4, flavours direct/dev")},
        VerdictCase{"engine_version_not_comparable", identified("0.12", BuildFlavor::direct), Status::unverified,
                    std::nullopt,
                    QStringLiteral("versions not compared: the engine did not give a version it could be compared by (0.12)")},
        VerdictCase{"engine_version_unknown", identified("unknown", BuildFlavor::unknown), Status::unverified,
                    std::nullopt,
                    QStringLiteral("versions not compared: the engine did not give a version it could be compared by "
                                   "(unknown)")},
        VerdictCase{"different_version", identified("0.13.0", BuildFlavor::direct), Status::mismatch,
                    Mismatch::differentVersion,
                    QStringLiteral("the engine is version 0.13.0 and this app is version 0.12.4")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstallRoot, SameFolderAcrossSeparatorsCaseAndLongPathPrefixes)
{
    EXPECT_TRUE(InstallRoot::same(QStringLiteral("C:/Quorbel/backend/"), QStringLiteral("c:\\quorbel\\backend")));
    EXPECT_TRUE(InstallRoot::same(QStringLiteral("\\\\?\\UNC\\server\\share\\x"), QStringLiteral("\\\\server\\share\\x\\")));
    // The doubled separator inside the path shrinks to one and the trailing one goes, but the
    // leading pair stays because it marks a network path.
    EXPECT_EQ(InstallRoot::normalize(QStringLiteral("\\\\server\\\\share\\x\\")), QStringLiteral("\\\\server\\share\\x"));
    // A drive root keeps its backslash, since "c:" alone means the current folder on that drive.
    EXPECT_EQ(InstallRoot::normalize(QStringLiteral("C:\\")), QStringLiteral("c:\\"));
    // Two unknown roots are not the same folder. Otherwise an app and an engine that both lack a
    // root would count as one install.
    EXPECT_FALSE(InstallRoot::same(std::nullopt, std::nullopt));
    EXPECT_FALSE(InstallRoot::same(QStringLiteral("  "), QStringLiteral("  ")));
}

TEST(InstallRoot, OwnBackendRootIsBesideAnAppFolderOnly)
{
    // The executable sits in a folder named App, so the answer is that folder's sibling "backend",
    // written with backslashes.
    EXPECT_EQ(InstallRoot::ownBackendRoot(QStringLiteral("C:/Quorbel/App/quorbel.exe")),
              QStringLiteral("C:\\Quorbel\\backend"));
    EXPECT_EQ(InstallRoot::ownBackendRoot(QStringLiteral("/Applications/Quorbel.app/Contents/MacOS/Quorbel")),
              std::nullopt);
    // A bare file name has no folder to look beside.
    EXPECT_EQ(InstallRoot::ownBackendRoot(QStringLiteral("quorbel")), std::nullopt);
    EXPECT_EQ(InstallRoot::ownBackendRoot(QStringLiteral("/app/quorbel")), std::nullopt);
}

}  // namespace
