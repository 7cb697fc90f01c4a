#include "services/engine_link/outbound_framer.h"

QString OutboundFramer::takeId(const QString& prefix)
{
    return prefix + QString::number(_idCounter++);
}

OrderedJson OutboundFramer::frame(const OrderedJson& frame)
{
    OrderedJson framed = frame;
    if (!framed.contains("request_id"))
        framed["request_id"] = JsonWriter::utf8(takeId(kFramePrefix));
    const qint64 seq = _nextClientSeq++;
    _lastClientSeq = seq;
    framed.erase("client_seq");  // always the last member
    framed["client_seq"] = seq;
    return framed;
}

void OutboundFramer::resetSocket()
{
    _nextClientSeq = 0;
    _lastClientSeq = -1;
}
