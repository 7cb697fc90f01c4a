/*
 * Checks how package names are drawn from the notices text, which texts are refused with a
 * FormatError, and how the notices enter the license registry. The parsing tests pass text
 * straight to desktopNoticePackages, built from the shared headings plus a few package lines. The
 * last test runs the asynchronous prepareOssLicenses and reads the result back through
 * LicenseRegistry, whose content outlives a single call, so its steps depend on their order.
 */
#include "services/licenses/license_registry.h"
#include "services/licenses/oss_licenses.h"

#include "support/task_runner.h"
#include "utils/format_error.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The four numbered headings a text needs to count as complete. They hold no package line, so on
// their own they are still refused.
const QString kNoticeHeadings = QStringLiteral(
    "1. PYTHON RUNTIME COMPONENTS\n2. APPLICATION TOOLKIT AND C++ LANGUAGE COMPONENTS\n3. BUNDLED NATIVE COMPONENTS\n"
    "4. MODEL WEIGHTS\n");

// Turns a refusal into its message so that cases can be compared as text. An accepted text gives
// an empty string; an exception of another type passes through and fails the test.
QString noticeRefusalOf(const QString& text)
{
    try {
        (void)OssLicenses::desktopNoticePackages(text);
    } catch (const FormatError& error) {
        return error.message();
    }
    return QString();
}

TEST(OssLicensesTest, TheShippedNoticesNameEachLinkedLibraryTheRuntimeAndTheEngineComponentsOnce)
{
    const QString text = OssLicenses::loadBundledNotices();
    const QStringList expected{
        QStringLiteral("Avahi"),         QStringLiteral("CPython"),     QStringLiteral("Model weights"),
        QStringLiteral("OpenSSL"),       QStringLiteral("QCoro"),       QStringLiteral("Qt"),
        QStringLiteral("Signalsmith"),   QStringLiteral("chromaprint / fpcalc"), QStringLiteral("ffmpeg"),
        QStringLiteral("libgcc"),        QStringLiteral("libqrencode"), QStringLiteral("libsecret"),
        QStringLiteral("libstdc++"),     QStringLiteral("nlohmann-json"), QStringLiteral("simdjson"),
        QStringLiteral("uv"),            QStringLiteral("zlib"),
    };
    EXPECT_EQ(OssLicenses::desktopNoticePackages(text), expected);
    EXPECT_TRUE(text.contains(QStringLiteral("GCC RUNTIME LIBRARY EXCEPTION")));
}

TEST(OssLicensesTest, NoticesThatAreIncompleteOrUnauditedAreRefused)
{
    struct Case {
        const char* name;
        QString text;
        QString failure;
    };
    // A well-formed package line: hyphen, name, em dash, license. With it present, a refusal must
    // come from the other defect in the case.
    const QString line = QStringLiteral("- zlib compression — zlib License.\n");
    QString withoutThird = kNoticeHeadings;
    withoutThird.remove(QStringLiteral("3. BUNDLED NATIVE COMPONENTS\n"));
    // A missing heading is reported as incomplete even when a package line is there. The last case
    // has headings and a valid line, yet the marker refuses it although it sits inside a longer
    // word.
    const Case cases[] = {
        {"no heading 3", withoutThird + line, OssLicenses::kIncompleteNotices},
        {"no package line", kNoticeHeadings, OssLicenses::kUnauditedNotices},
        {"only a hyphen, no em dash", kNoticeHeadings + QStringLiteral("- zlib compression - zlib License.\n"),
         OssLicenses::kUnauditedNotices},
        {"marked inside a longer word", kNoticeHeadings + line + QStringLiteral("PREUNAUDITEDX\n"), OssLicenses::kUnauditedNotices},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(noticeRefusalOf(c.text), c.failure);
    }
}

TEST(OssLicensesTest, NamesAreKeptOnceAndCapitalsSortFirst)
{
    // The name is the first word after the hyphen, so both zlib lines give one zlib. The text has
    // lines for zlib and avahi alone; the other six names come with the headings. Sorting is
    // case-sensitive, which puts Signalsmith before avahi.
    const QString text = kNoticeHeadings + QStringLiteral("- zlib compression — zlib.\n- avahi client — LGPL.\n- zlib again — zlib.\n");
    EXPECT_EQ(OssLicenses::desktopNoticePackages(text),
              (QStringList{QStringLiteral("CPython"), QStringLiteral("Model weights"), QStringLiteral("Signalsmith"),
                           QStringLiteral("avahi"), QStringLiteral("chromaprint / fpcalc"), QStringLiteral("ffmpeg"),
                           QStringLiteral("uv"), QStringLiteral("zlib")}));
}

TEST(OssLicensesTest, PreparingTwiceRegistersTheNoticesOnceAndABadAssetRegistersNothing)
{
    // The failing load has to run first: once the real notices are registered, the registry could
    // no longer be seen empty. It also shows that a failure does not block a later preparation.
    EXPECT_THROW(TestSupport::run(OssLicenses::prepareOssLicenses([] { return kNoticeHeadings; })), FormatError);
    EXPECT_TRUE(LicenseRegistry::collect().isEmpty());

    TestSupport::run(OssLicenses::prepareOssLicenses());
    TestSupport::run(OssLicenses::prepareOssLicenses());
    const QList<LicenseEntry> entries = LicenseRegistry::collect();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries.first().packages.contains(QStringLiteral("Qt")));
    EXPECT_EQ(entries.first().text, OssLicenses::loadBundledNotices());
}

}  // namespace
