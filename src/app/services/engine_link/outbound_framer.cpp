/*
 * Stamps outgoing frames with an id and a sequence number; resetSocket restarts the sequence but
 * leaves the id counter alone.
 */
#include "services/engine_link/outbound_framer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

QString OutboundFramer::takeId(const QString& prefix)
{
    return prefix + QString::number(_idCounter++);
}

bool OutboundFramer::isFrameId(const QString& id)
{
    // "f12" passes, while "f", "c12" and "f1x" do not.
    if (id.size() <= kFramePrefix.size() || !id.startsWith(kFramePrefix))
        return false;
    return std::all_of(id.begin() + kFramePrefix.size(), id.end(), [](QChar c) { return c.isDigit(); });
}

OrderedJson OutboundFramer::frame(const OrderedJson& frame)
{
    OrderedJson framed = frame;
    if (!framed.contains("request_id"))
        framed["request_id"] = JsonWriter::utf8(takeId(kFramePrefix));
    const qint64 seq = _nextClientSeq++;
    _lastClientSeq = seq;
    // Assigning to a key already present would keep its old position.
    framed.erase("client_seq");  // always the last member
    framed["client_seq"] = seq;
    return framed;
}

void OutboundFramer::resetSocket()
{
    _nextClientSeq = 0;
    _lastClientSeq = -1;
}
