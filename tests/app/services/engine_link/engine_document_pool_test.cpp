#include "services/engine_link/engine_document_pool.h"

#include <gtest/gtest.h>

#include <simdjson.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A frame like a chunk of a long reply: one string member of `bytes` bytes.
simdjson::padded_string chunkOf(std::size_t bytes)
{
    return simdjson::padded_string(std::string(R"({"data":")") + std::string(bytes, 'd') + R"("})");
}

std::shared_ptr<simdjson::dom::document> parsedInto(EngineDocumentPool& pool, simdjson::dom::parser& parser,
                                                    const simdjson::padded_string& text)
{
    std::shared_ptr<simdjson::dom::document> document = pool.acquire();
    simdjson::dom::element root;
    EXPECT_EQ(parser.parse_into_document(*document, text).get(root), simdjson::SUCCESS);
    return document;
}

}  // namespace

TEST(EngineDocumentPool, IdleDocumentsTogetherStayWithinTheirBoundAndAnOutsizedOneIsFreed)
{
    EngineDocumentPool pool;
    simdjson::dom::parser parser;
    const std::size_t third = EngineDocumentPool::kMaxIdleCapacityBytes / 3;
    const simdjson::padded_string chunk = chunkOf(third);
    const simdjson::padded_string small(std::string(R"({"event":"tick"})"));

    // Four frames in flight at once, three of them chunks of a third of the
    // bound each: released together, the pool keeps what fits.
    std::vector<std::shared_ptr<simdjson::dom::document>> inFlight;
    for (int i = 0; i < 3; ++i)
        inFlight.push_back(parsedInto(pool, parser, chunk));
    inFlight.push_back(parsedInto(pool, parser, small));
    inFlight.clear();
    EXPECT_LE(pool.idleCapacityBytes(), EngineDocumentPool::kMaxIdleCapacityBytes);
    EXPECT_EQ(pool.idleCount(), 3U);

    // A kept document is handed out again and counted out while it is.
    const std::size_t idleBefore = pool.idleCapacityBytes();
    std::shared_ptr<simdjson::dom::document> reused = pool.acquire();
    EXPECT_EQ(pool.idleCapacityBytes(), idleBefore - reused->capacity());
    reused.reset();
    EXPECT_EQ(pool.idleCapacityBytes(), idleBefore);

    // A document grown past the bound on its own is never kept.
    const simdjson::padded_string outsized = chunkOf(EngineDocumentPool::kMaxIdleCapacityBytes);
    std::shared_ptr<simdjson::dom::document> big = parsedInto(pool, parser, outsized);
    const std::size_t idleWhileBigIsOut = pool.idleCapacityBytes();
    big.reset();
    EXPECT_EQ(pool.idleCapacityBytes(), idleWhileBigIsOut);
    EXPECT_LE(pool.idleCapacityBytes(), EngineDocumentPool::kMaxIdleCapacityBytes);
}
