/*
 * Runs the test engine as a command-line program. It reads and checks the options, then builds one
 * EngineSim and attaches the demo mix and the responders to it, all before it listens, so every
 * handler is in place when the first client connects. The objects are locals of main() and stay
 * alive while the event loop runs. A bad port, library size, mix size or scenario ends the program
 * with 2, and a port that cannot be opened with 1.
 */
#include "art_endpoint.h"
#include "demo_engine.h"
#include "dj_controls_responder.h"
#include "engine_settings_responder.h"
#include "guest_settings_responder.h"
#include "saved_mixes_responder.h"
#include "first_run_scenario.h"
#include "engine_sim.h"
#include "library_query_responder.h"
#include "library_state_responder.h"
#include "song_request_responder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>


int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("engine_sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A test engine on 127.0.0.1 with a small demo mix and a synthetic song library.\n"
        "query_clips applies the scope, the excluded songs, text search and the first field sort;\n"
        "it ignores every other filter predicate."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default 6789)."),
                                        QStringLiteral("port"), QStringLiteral("6789"));
    const QCommandLineOption installIdOption(QStringLiteral("host-install-id"),
                                             QStringLiteral("Install id stamped on every frame sent."), QStringLiteral("id"));
    const QCommandLineOption librarySizeOption(QStringLiteral("library-size"),
                                               QStringLiteral("Songs in the synthetic library (default 500)."),
                                               QStringLiteral("count"), QStringLiteral("500"));
    const QCommandLineOption artPortOption(QStringLiteral("art-port"),
                                           QStringLiteral("Port of the album art (default 6790, 0 for none)."),
                                           QStringLiteral("port"), QStringLiteral("6790"));
    // The default follows DemoEngine::kSectionCount, but the 48 in the help is plain text, so a
    // change to the constant needs a change here too.
    const QCommandLineOption mixSectionsOption(QStringLiteral("mix-sections"),
                                               QStringLiteral("Sections in the demo mix (default 48)."), QStringLiteral("count"),
                                               QString::number(DemoEngine::kSectionCount));
    const QCommandLineOption remixOption(
        QStringLiteral("remix-action"),
        QStringLiteral("Answer \"demo_remix\" with a new demo mix of the same size, for measuring content changes."));
    const QCommandLineOption deferMixReplyOption(
        QStringLiteral("defer-mix-reply"),
        QStringLiteral("Write each mix reply a turn after its request, so answers to later requests go out first\n"
                       "(by default every request is answered in the order it came)."));
    const QCommandLineOption acksCarryPlaybackOption(
        QStringLiteral("acks-carry-playback"),
        QStringLiteral("Acknowledge the transport and lane gestures with the playback report in place of a bare \"success\"."));
    const QCommandLineOption scenarioOption(
        QStringLiteral("scenario"),
        QStringLiteral("\"demo\" (default): a returning host with a playing mix; \"first-run\": a library that needs\n"
                       "onboarding, whose scan of any folder takes about 20 s; \"first-run-failing\": the same, with\n"
                       "every song failing to prepare alike."),
        QStringLiteral("name"), QStringLiteral("demo"));
    parser.addOption(scenarioOption);
    parser.addOption(portOption);
    parser.addOption(mixSectionsOption);
    parser.addOption(remixOption);
    parser.addOption(deferMixReplyOption);
    parser.addOption(acksCarryPlaybackOption);
    parser.addOption(artPortOption);
    parser.addOption(installIdOption);
    parser.addOption(librarySizeOption);
    // Handles --help and unknown options itself by ending the program, so the code below runs only
    // with options that were recognised.
    parser.process(application);

    // Messages go to stderr, and Qt::endl flushes each one so that it appears at once. The stream
    // is declared before the sim because the connection handlers below hold a reference to it: it
    // is destroyed after the sim and outlasts any signal sent while that is torn down.
    QTextStream err(stderr);
    bool portValid = false;
    const uint port = parser.value(portOption).toUInt(&portValid);
    // A negative number or other text fails the conversion. The upper bound matters for the later
    // cast to 16 bits, which would turn 65536 into 0; 0 itself passes.
    if (!portValid || port > 65535) {
        err << "engine_sim: invalid port " << parser.value(portOption) << Qt::endl;
        return 2;
    }

    bool sizeValid = false;
    const int librarySize = parser.value(librarySizeOption).toInt(&sizeValid);
    // Zero is allowed and gives an empty library; the same size is later handed to each responder
    // that builds songs.
    if (!sizeValid || librarySize < 0) {
        err << "engine_sim: invalid library size " << parser.value(librarySizeOption) << Qt::endl;
        return 2;
    }

    bool sectionsValid = false;
    const int mixSections = parser.value(mixSectionsOption).toInt(&sectionsValid);
    // Unlike the library, the mix cannot be empty: it needs at least one section.
    if (!sectionsValid || mixSections < 1) {
        err << "engine_sim: invalid mix size " << parser.value(mixSectionsOption) << Qt::endl;
        return 2;
    }

    const QString scenario = parser.value(scenarioOption);
    // Checked before anything is built. The choice of variant below relies on it: whatever is
    // neither "demo" nor "first-run" is taken as the failing variant.
    if (scenario != QStringLiteral("demo") && scenario != QStringLiteral("first-run")
        && scenario != QStringLiteral("first-run-failing")) {
        err << "engine_sim: unknown scenario " << scenario << Qt::endl;
        return 2;
    }

    // Declared before the objects that take a reference to it, so it is destroyed after them. Its
    // handlers refer back to the responders, which therefore must stay in this scope until exec()
    // returns and not in a narrower block.
    EngineSim sim;
    sim.setReceiveMarks(true);
    if (parser.isSet(installIdOption))
        sim.setHostInstallId(parser.value(installIdOption));
    DemoEngine demo(sim, mixSections);
    if (parser.isSet(remixOption))
        demo.answerRemix();
    if (parser.isSet(deferMixReplyOption))
        demo.deferMixReplies();
    demo.setAcksCarryPlayback(parser.isSet(acksCarryPlaybackOption));
    LibraryQueryResponder library(librarySize);
    library.serve(sim);
    LibraryStateResponder libraryState(librarySize);
    libraryState.serve(sim);
    // Playlist contents belong to the state responder. Asking it on each call, rather than copying
    // the lists once, lets a query see playlists that were created, edited or renamed while the
    // program runs.
    library.setPlaylistMembers([&libraryState](const QString& playlist) { return libraryState.members(playlist); });
    SongRequestResponder songRequests(librarySize);
    songRequests.serve(sim);
    DjControlsResponder djControls;
    djControls.serve(sim);
    EngineSettingsResponder settings;
    settings.serve(sim);
    GuestSettingsResponder guestSettings;
    // The id given to the sim is passed on here as well, in both cases only when the option was
    // set; otherwise each keeps its own default.
    if (parser.isSet(installIdOption))
        guestSettings.setHostInstallId(parser.value(installIdOption).toStdString());
    guestSettings.serve(sim);
    SavedMixesResponder savedMixes;
    savedMixes.serve(sim);
    // Held by pointer because it exists only outside the demo scenario. Declaring it here rather
    // than inside the condition keeps it alive while the event loop runs.
    std::unique_ptr<FirstRunScenario> firstRun;
    if (scenario != QStringLiteral("demo"))
        firstRun = std::make_unique<FirstRunScenario>(sim, scenario == QStringLiteral("first-run")
                                                               ? FirstRunScenario::Variant::succeeding
                                                               : FirstRunScenario::Variant::failing);
    ArtEndpoint art;
    // Text that is not a number converts to 0 and so means no album art, as does a port above
    // 65535. Art is optional: if its port is taken, the program warns and goes on, whereas a
    // failure of the engine's own port ends it.
    const uint artPort = parser.value(artPortOption).toUInt();
    if (artPort > 0 && artPort <= 65535 && !art.listen(static_cast<quint16>(artPort)))
        err << "engine_sim: no album art: cannot listen on 127.0.0.1:" << artPort << Qt::endl;
    if (!sim.listen(static_cast<quint16>(port))) {
        err << "engine_sim: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    QObject::connect(&sim, &EngineSim::clientConnected, [&err](int client) { err << "engine_sim: client " << client << " connected" << Qt::endl; });
    QObject::connect(&sim, &EngineSim::clientDisconnected, [&err](int client) { err << "engine_sim: client " << client << " left" << Qt::endl; });
    err << "engine_sim: listening on " << sim.url().toString() << Qt::endl;
    return QCoreApplication::exec();
}
