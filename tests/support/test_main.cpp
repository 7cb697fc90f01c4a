#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#ifdef QUORBEL_TESTS_LINK_APP
#include "support/app_log_capture.h"
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("QuorbelTests"));
    QApplication::setApplicationName(QStringLiteral("QuorbelTests"));
    ::testing::InitGoogleTest(&argc, argv);
#ifdef QUORBEL_TESTS_LINK_APP
    // Records logged by any test land in a temporary folder, never in the user's.
    AppLogCapture sessionLog;
#endif
    return RUN_ALL_TESTS();
}
