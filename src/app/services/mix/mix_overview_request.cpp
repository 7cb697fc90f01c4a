#include "services/mix/mix_overview_request.h"

#include <nlohmann/json.hpp>
#include <QCoroTask>

QCoro::Task<EngineFrame> sendGetMixOverview(EngineRequest request)
{
    // Made before the await: g++ 12 cannot keep a braced JSON temporary across a suspension.
    QCoro::Task<EngineFrame> reply = request(OrderedJson{{"action", "get_mix_overview"}, {"accept_chunked", true}},
                                             kMixOverviewTimeout);
    co_return co_await std::move(reply);
}
