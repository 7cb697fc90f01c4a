/*
 * Renders the application's screens to picture files from the command line. The engine address is
 * split into host and port first, and a malformed one ends the run with code 2 before anything is
 * drawn. One picture function takes the address itself; the rest share a single connected
 * ShotSession, so they run in sequence on the same window, and what one leaves in the session is
 * there for the next. The exit code is 0 when all of them reported success, and 1 when a picture
 * or the connection failed.
 */
#include "account_shots.h"
#include "app_shots.h"
#include "arrival_shots.h"
#include "inspector_shots.h"
#include "launcher_shots.h"
#include "library_shots.h"
#include "dj_shots.h"
#include "settings_panel_shots.h"
#include "settings_shots.h"
#include "shot_session.h"
#include "home_mix_shots.h"
#include "home_page_shots.h"
#include "onboarding_shots.h"
#include "engine_page_shots.h"
#include "guest_shots.h"
#include "join_shots.h"
#include "support_shots.h"
#include "tips_shots.h"
#include "widgets/theme/app_theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorbel_shots"));
    // The application's log and folders stay out of the user's own.
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes pictures of the application's screens."));
    parser.addHelpOption();
    const QCommandLineOption engine(QStringLiteral("engine"), QStringLiteral("Engine address host:port."), QStringLiteral("address"),
                                    QStringLiteral("127.0.0.1:6789"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("folder"),
                                 QStringLiteral("shots"));
    parser.addOption(engine);
    parser.addOption(out);
    parser.process(application);

    const QString address = parser.value(engine);
    const qsizetype colon = address.lastIndexOf(u':');
    bool portValid = false;
    const int port = address.mid(colon + 1).toInt(&portValid);
    if (colon <= 0 || !portValid) {
        QTextStream(stderr) << "shots: bad engine address " << address << Qt::endl;
        return 2;
    }

    // The application itself, as the host program starts it.
    bool saved = takeAppShots(parser.value(out), address);

    AppTheme::apply();
    ShotSession session(parser.value(out), address.left(colon), port);
    if (!session.connect()) {
        QTextStream(stderr) << "shots: could not connect to " << address << Qt::endl;
        return 1;
    }
    // Each screen adds its pictures here.
    saved &= takeSupportShots(session);
    // The &= evaluates its right side even when saved is already false, so a failed screen does
    // not keep the later ones from being drawn.
    saved &= takeTipShots(session);
    saved &= takeInspectorShots(session);
    saved &= takeLibraryShots(session);
    saved &= takeDjShots(session);
    saved &= takeLauncherShots(session);
    saved &= takeHomeMixShots(session);
    saved &= takeHomePageShots(session);
    saved &= takeArrivalShots(session);
    saved &= takeOnboardingShots(session);
    saved &= takeEnginePageShots(session);
    saved &= takeSettingsShots(session);
    saved &= takeSettingsPanelShots(session);
    saved &= takeJoinShots(session);
    saved &= takeAccountShots(session);
    saved &= takeGuestShots(session);
    return saved ? 0 : 1;
}
