#include "demo_engine.h"
#include "engine_sim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>


int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("engine_sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A test engine on 127.0.0.1 with a small demo mix."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default 6789)."),
                                        QStringLiteral("port"), QStringLiteral("6789"));
    const QCommandLineOption installIdOption(QStringLiteral("host-install-id"),
                                             QStringLiteral("Install id stamped on every frame sent."), QStringLiteral("id"));
    parser.addOption(portOption);
    parser.addOption(installIdOption);
    parser.process(application);

    QTextStream err(stderr);
    bool portValid = false;
    const uint port = parser.value(portOption).toUInt(&portValid);
    if (!portValid || port > 65535) {
        err << "engine_sim: invalid port " << parser.value(portOption) << Qt::endl;
        return 2;
    }

    EngineSim sim;
    sim.setReceiveMarks(true);
    if (parser.isSet(installIdOption))
        sim.setHostInstallId(parser.value(installIdOption));
    const DemoEngine demo(sim);
    if (!sim.listen(static_cast<quint16>(port))) {
        err << "engine_sim: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    QObject::connect(&sim, &EngineSim::clientConnected, [&err](int client) { err << "engine_sim: client " << client << " connected" << Qt::endl; });
    QObject::connect(&sim, &EngineSim::clientDisconnected, [&err](int client) { err << "engine_sim: client " << client << " left" << Qt::endl; });
    err << "engine_sim: listening on " << sim.url().toString() << Qt::endl;
    return QCoreApplication::exec();
}
