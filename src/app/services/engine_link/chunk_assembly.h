#pragma once

#include "services/engine_link/engine_frame.h"
#include "utils/json_dom_fwd.h"

#include <QtGlobal>

#include <map>
#include <string_view>

// One reply that the engine sends in `totalChunks` pieces, in any order. The
// pieces stay texts until the last one arrives; then they are joined once.
// Memory follows the pieces that arrived, not the count a header announced.
// A piece's text stays in the frame it arrived in, so taking it costs no
// copy: the one copy is the join, on the thread that parses the whole.
class ChunkAssembly final {
public:
    explicit ChunkAssembly(qint64 totalChunks) : _totalChunks(totalChunks) {}

    [[nodiscard]] qint64 totalChunks() const { return _totalChunks; }
    [[nodiscard]] qint64 received() const { return qint64(_parts.size()); }
    [[nodiscard]] bool isComplete() const { return received() == _totalChunks; }
    [[nodiscard]] bool acceptsSeq(qint64 seq) const { return seq >= 0 && seq < _totalChunks; }
    // The bytes of the pieces held.
    [[nodiscard]] qint64 bytes() const { return _bytes; }
    // The bytes held once piece `seq` has `size` bytes.
    [[nodiscard]] qint64 bytesWith(qint64 seq, qint64 size) const;

    // Puts the text of piece `seq` (which `acceptsSeq`), a view into
    // `source`, which is kept; a repeated piece replaces the earlier text and
    // is not counted again.
    void put(qint64 seq, const EngineFrame& source, std::string_view data);

    // The pieces in order, in a buffer a parser may read past the end of.
    [[nodiscard]] simdjson::padded_string joined() const;

private:
    qint64 _totalChunks;
    qint64 _bytes = 0;
    struct Piece {
        EngineFrame source;
        std::string_view text;
    };
    std::map<qint64, Piece> _parts;
};
