/*
 * Cuts an array's raw text into runs of neighbouring elements and parses each run as an array of
 * its own, several at once. `read` gives each range a worker slot; the `Worker` there parses a run
 * and hands it to the callback before its next parse overwrites the document. Workers stay
 * allocated between calls, and a shared flag stops the ranges early once a parse fails.
 */
#include "utils/json_array_pieces.h"

#include "platform/parallel_ranges.h"
#include "utils/json_array_elements.h"

#include <simdjson.h>

#include <algorithm>
#include <atomic>

namespace {

// A worker that grew this large for a piece lets its buffers go once its
// range is read: an outsized element does not keep its memory for the rest
// of the session.
constexpr std::size_t kKeptPieceBytes = std::size_t(1) << 20;

}  // namespace

struct JsonArrayPieces::Worker {
    simdjson::dom::parser parser;
    std::vector<char> text;  // the piece as an array, then the parser's padding

    // Parses the elements [first, last] of `elements` as one array.
    simdjson::error_code parse(const JsonArrayElements& elements, std::size_t first, std::size_t last,
                               simdjson::dom::array& piece)
    {
        const std::size_t from = elements.elements[first].begin;
        const std::size_t to = elements.elements[last].end;
        // The two extra bytes are the brackets; the commas come along with the copied span.
        // Elements at [1, 4) and [5, 9) give 8 + 2 = 10 bytes, with ']' at index 9.
        const std::size_t length = to - from + 2;
        text.resize(length + simdjson::SIMDJSON_PADDING);
        text[0] = '[';
        std::copy(elements.text.begin() + std::ptrdiff_t(from), elements.text.begin() + std::ptrdiff_t(to),
                  text.begin() + 1);
        text[length - 1] = ']';
        simdjson::dom::element root;
        // `false` keeps the parser from making its own padded copy, so the padding must already
        // follow the text.
        if (const simdjson::error_code error = parser.parse(text.data(), length, false).get(root))
            return error;
        return root.get_array().get(piece);
    }

    void letGoIfOutsized()
    {
        if (text.capacity() <= kKeptPieceBytes)
            return;
        parser = simdjson::dom::parser();
        // Assigning a new vector releases the memory; `clear` would keep the capacity.
        text = std::vector<char>();
    }
};

JsonArrayPieces::JsonArrayPieces() = default;
JsonArrayPieces::~JsonArrayPieces() = default;

bool JsonArrayPieces::read(const JsonArrayElements& elements, std::size_t perPiece, std::size_t workers,
                           const Read& read)
{
    // With a piece size of zero the loop below would never advance.
    const std::size_t pieceSize = std::max<std::size_t>(1, perPiece);
    // Filled before the ranges start, so they only look up their slots.
    if (_workers.size() < ParallelRanges::maxRanges()) {
        _workers.resize(ParallelRanges::maxRanges());
        for (std::unique_ptr<Worker>& worker : _workers)
            if (!worker)
                worker = std::make_unique<Worker>();
    }
    std::atomic<bool> malformed = false;
    ParallelRanges::runInRanges(
        elements.elements.size(), pieceSize, workers, [&](std::size_t begin, std::size_t end, std::size_t slot) {
            Worker& worker = *_workers[slot];
            for (std::size_t first = begin; first < end && !malformed.load(std::memory_order_relaxed);
                 first += pieceSize) {
                // The last piece may be short: range [0, 10) in pieces of 4 gives 0-3, 4-7 and
                // 8-9.
                const std::size_t last = std::min(end, first + pieceSize) - 1;
                simdjson::dom::array piece;
                if (worker.parse(elements, first, last, piece) != simdjson::SUCCESS) {
                    malformed = true;
                    break;
                }
                read(piece, first, slot);
            }
            worker.letGoIfOutsized();
        });
    // On false the callback may already have run for some pieces.
    return !malformed;
}

std::size_t JsonArrayPieces::retainedBytes() const
{
    // Takes no lock, so call it only while no `read` is resizing these buffers.
    std::size_t bytes = 0;
    for (const std::unique_ptr<Worker>& worker : _workers)
        bytes += worker->text.capacity() + worker->parser.capacity();
    return bytes;
}
