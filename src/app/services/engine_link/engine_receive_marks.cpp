/*
 * Folds the marks a frame carries into running maxima, so a lower number that comes later, say 5
 * after 7, leaves the mark at 7.
 */
#include "services/engine_link/engine_receive_marks.h"

#include "services/engine_link/engine_frame.h"

#include <algorithm>

void EngineReceiveMarks::note(const EngineFrame& frame)
{
    if (const std::optional<qint64> seq = frame.integer("recv_seq"))
        _recvSeq = std::max(_recvSeq, *seq);
    if (const std::optional<qint64> contiguous = frame.integer("recv_contiguous_seq")) {
        _contiguousMarkSeen = true;
        _recvContiguousSeq = std::max(_recvContiguousSeq, *contiguous);
    }
}
