#pragma once

#include "utils/json_dom_fwd.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

struct JsonArrayElements;

// Parses the elements of a long array in pieces of a few consecutive
// elements, side by side on the background pool, each piece as an array
// document of its own. A piece's document is small enough to stay in the
// cache while it is read, and each thread's parser is kept for the next
// array, so no piece fills fresh memory.
class JsonArrayPieces final {
public:
    // Calls `read(piece, first, worker)` for each piece: `piece` holds the
    // elements from index `first` on, and lives only during the call.
    // `worker` is below `ParallelRanges::maxRanges()` and names the thread a
    // call runs on. Returns once every piece is read, false when a piece is
    // not valid JSON (the rest of the pieces may then go unread).
    using Read = std::function<void(simdjson::dom::array piece, std::size_t first, std::size_t worker)>;

    JsonArrayPieces();
    ~JsonArrayPieces();
    JsonArrayPieces(const JsonArrayPieces&) = delete;
    JsonArrayPieces& operator=(const JsonArrayPieces&) = delete;

    // `perPiece` elements to a piece; pieces go to up to `workers` threads.
    bool read(const JsonArrayElements& elements, std::size_t perPiece, std::size_t workers, const Read& read);

    // What the threads' parsers and piece buffers hold between arrays.
    [[nodiscard]] std::size_t retainedBytes() const;

private:
    struct Worker;
    std::vector<std::unique_ptr<Worker>> _workers;
};
