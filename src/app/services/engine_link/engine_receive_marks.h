#pragma once

#include <QtGlobal>

#include <optional>

class EngineFrame;

// The engine's report of which `client_seq` numbers of this socket it has
// received: the highest, and the highest reached without a gap. Neither mark
// goes down on a socket; a new socket starts with none.
class EngineReceiveMarks final {
public:
    // Takes the integer `recv_seq` and `recv_contiguous_seq` of a frame.
    void note(const EngineFrame& frame);
    void reset() { *this = EngineReceiveMarks(); }

    [[nodiscard]] qint64 recvSeq() const { return _recvSeq; }
    [[nodiscard]] qint64 recvContiguousSeq() const { return _recvContiguousSeq; }
    // Some frame of this socket carried an integer `recv_contiguous_seq`.
    [[nodiscard]] bool contiguousMarkSeen() const { return _contiguousMarkSeen; }

private:
    qint64 _recvSeq = -1;
    qint64 _recvContiguousSeq = -1;
    bool _contiguousMarkSeen = false;
};
