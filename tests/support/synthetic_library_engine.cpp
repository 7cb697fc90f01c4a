/*
 * Answers library queries in process, passing each JSON reply through the frame parser as text.
 */
#include "support/synthetic_library_engine.h"

#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

QCoro::Task<EngineFrame> answered(EngineFrame reply)
{
    co_return reply;
}

}  // namespace

SyntheticLibraryEngine::SyntheticLibraryEngine(int librarySize)
    : _responder(librarySize)
{
}

EngineRequest SyntheticLibraryEngine::request()
{
    // `answer` runs during the call itself, so the query is recorded before the caller awaits; the
    // time-out is ignored.
    return [this](OrderedJson frame, std::chrono::milliseconds) { return answered(answer(frame)); };
}

EngineFrame SyntheticLibraryEngine::answer(const OrderedJson& frame)
{
    _queries.push_back(frame.value("query", OrderedJson()));
    if (!_reply.is_null())
        return _parser.parse(_reply.dump()).value();
    // A copy, so the recorded query keeps its "page".
    OrderedJson query = _queries.back();
    if (_ignorePages && query.is_object())
        query.erase("page");
    return _parser.parse(_responder.answer(query).dump()).value();
}
