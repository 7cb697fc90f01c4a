/*
 * Decides whether the far end of a socket belongs to an accepted user on this computer, by
 * searching the kernel's connection tables for the engine's own side of the connection. Addresses
 * and ports are first written the way the tables print them, so the search is a plain comparison
 * of text. A table that could not be read stays empty and matches nothing, so the answer is then
 * no.
 */
#include "services/accounts/local_engine_peer.h"

#include <QFile>

#include <unistd.h>

#include <cstring>

namespace {

constexpr QByteArrayView kEstablished = "01";

// The address as the kernel prints it: each 32-bit word in host byte order, as hex.
QByteArray procAddress(const quint8* bytes, int length)
{
    QByteArray text;
    for (int offset = 0; offset < length; offset += 4) {
        quint32 word = 0;
        std::memcpy(&word, bytes + offset, 4);
        text += QByteArray::number(word, 16).rightJustified(8, '0').toUpper();
    }
    return text;
}

// Port 8080 gives "1F90" and port 80 gives "0050", padded to four digits as in the tables.
QByteArray procEndpoint(const QByteArray& address, quint16 port)
{
    return address + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

struct ProcForms {
    QByteArray v4;  // empty for an IPv6 address
    QByteArray v6;
};

ProcForms procForms(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    ProcForms forms;
    if (isV4) {
        // An IPv4 connection of a dual-stack socket is listed in tcp6 under its mapped address,
        // ::ffff:a.b.c.d, so that form is built as well.
        quint8 bytes[16] = {};
        bytes[10] = 0xFF;
        bytes[11] = 0xFF;
        const quint8 v4Bytes[4] = {quint8(v4 >> 24), quint8(v4 >> 16), quint8(v4 >> 8), quint8(v4)};
        std::memcpy(bytes + 12, v4Bytes, 4);
        forms.v4 = procAddress(v4Bytes, 4);
        forms.v6 = procAddress(bytes, 16);
    } else {
        const Q_IPV6ADDR v6 = address.toIPv6Address();
        forms.v6 = procAddress(v6.c, 16);
    }
    return forms;
}

bool tableHolds(const QByteArray& table, const QByteArray& from, const QByteArray& to, const QList<uint>& uids)
{
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 8)
            continue;
        // `from` is compared with the row's local end. Our own socket has a row with the ends the
        // other way round, so its owner is not taken for the engine's.
        if (fields[1] != from || fields[2] != to || fields[3] != kEstablished)
            continue;
        bool ok = false;
        const uint uid = fields[7].toUInt(&ok);
        if (ok && uids.contains(uid))
            return true;
    }
    return false;
}

}  // namespace

TcpConnectionTables TcpConnectionTables::read()
{
    TcpConnectionTables tables;
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (tcp.open(QIODevice::ReadOnly))
        tables.tcp = tcp.readAll();
    QFile tcp6(QStringLiteral("/proc/net/tcp6"));
    if (tcp6.open(QIODevice::ReadOnly))
        tables.tcp6 = tcp6.readAll();
    return tables;
}

bool engineEndIsLocal(const SocketEndpoints& endpoints, const TcpConnectionTables& tables, const QList<uint>& uids)
{
    if (endpoints.peerAddress.isNull() || endpoints.localAddress.isNull() || !endpoints.peerPort
        || !endpoints.localPort)
        return false;
    const ProcForms engine = procForms(endpoints.peerAddress);
    const ProcForms ours = procForms(endpoints.localAddress);
    if (!engine.v4.isEmpty() && !ours.v4.isEmpty()
        && tableHolds(tables.tcp, procEndpoint(engine.v4, endpoints.peerPort), procEndpoint(ours.v4, endpoints.localPort),
                      uids))
        return true;
    return tableHolds(tables.tcp6, procEndpoint(engine.v6, endpoints.peerPort),
                      procEndpoint(ours.v6, endpoints.localPort), uids);
}

QList<uint> localEngineOwners()
{
    QList<uint> owners{uint(::getuid()), 0u};
    bool ok = false;
    // Only a number counts: an unset variable or a user name does not parse and adds no owner.
    const uint configured = qEnvironmentVariable("QUORBEL_ENGINE_UID").toUInt(&ok);
    if (ok && !owners.contains(configured))
        owners.append(configured);
    return owners;
}
