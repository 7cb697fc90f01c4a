/*
 * Checks the short verdict that tells how far a TCP connection to a host gets: established,
 * refused, unreachable or unknown. The first two outcomes use real loopback sockets and the system
 * clock, since the kernel answers at once. The timeout case pairs a listener that never answers
 * with a virtual clock, so the bound is tested to the millisecond without waiting for it.
 */
#include "services/discovery/tcp_phase_probe.h"

#include "platform/system_clock.h"
#include "platform/virtual_clock.h"
#include "support/task_runner.h"

#include <QCoreApplication>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>
#include <QCoroTask>

namespace {

constexpr qint64 kBoundMs = 2000;

TEST(TcpPhaseProbe, AListeningPortIsEstablished)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString verdict =
        TestSupport::run(probeTcpPhase(QStringLiteral("127.0.0.1"), server.serverPort(), Clock::system(), kBoundMs));
    EXPECT_EQ(verdict, QStringLiteral("tcp=established (upgrade never answered)"));
}

TEST(TcpPhaseProbe, AClosedPortIsRefused)
{
    quint16 port = 0;
    {
        // The inner scope closes this server again, which leaves a port number that nothing
        // listens on.
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    }
    const QString verdict = TestSupport::run(probeTcpPhase(QStringLiteral("127.0.0.1"), port, Clock::system(), kBoundMs));
    EXPECT_EQ(verdict, QStringLiteral("tcp=refused (host up, port closed)"));
}

// A listener whose accept queue is full drops further connection requests,
// so a connect to it hangs until the caller's bound passes.
class SilentListener {
public:
    SilentListener()
    {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port lets the kernel choose a free one. getsockname() then writes the choice
        // back into this struct, which the clients below reuse as their target.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(_listener, 0) != 0
            || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on loopback");
        _port = ntohs(address.sin_port);
        // Three connections are more than a backlog of 0 can queue. They are non-blocking because
        // a connect to the full queue would otherwise hang this constructor.
        for (int i = 0; i < 3; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            _clients.push_back(client);
        }
    }
    ~SilentListener()
    {
        // The clients stay open until here, as they are what keeps the queue full.
        for (const int client : _clients)
            ::close(client);
        ::close(_listener);
    }
    [[nodiscard]] quint16 port() const { return _port; }

private:
    int _listener = -1;
    quint16 _port = 0;
    std::vector<int> _clients;
};

TEST(TcpPhaseProbe, NoAnswerWithinTheCallersBoundIsUnreachable)
{
    SilentListener listener;
    VirtualClock clock;
    std::optional<QString> verdict;
    QObject context;
    QCoro::connect(probeTcpPhase(QStringLiteral("127.0.0.1"), listener.port(), clock, kBoundMs), &context,
                   [&](const QString& line) { verdict = line; });

    // No virtual time passes during this wait, so a verdict here would mean that the connect was
    // answered after all.
    TestSupport::waitUntil([&] { return verdict.has_value(); }, 300);
    ASSERT_FALSE(verdict.has_value()) << verdict->toStdString();
    // At 1999 ms the probe must still be pending, and at 2000 ms it must have given up.
    clock.advanceMs(kBoundMs - 1);
    EXPECT_FALSE(verdict.has_value());
    clock.advanceMs(1);
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, QStringLiteral("tcp=unreachable (host down or filtered)"));
}

TEST(TcpPhaseProbe, AnyOtherErrorNamesItsType)
{
    // The verdict names the readable C++ type, and the exception's message "x" does not appear.
    EXPECT_EQ(tcpPhaseUnknown(std::invalid_argument("x")), QStringLiteral("tcp=unknown (std::invalid_argument)"));
}

}  // namespace
