/*
 * Builds the message and then stores both strings; the base is initialised before the members, so
 * the text is made before they are moved.
 */
#include "services/engine_link/reply_routing_exception.h"

ReplyRoutingException::ReplyRoutingException(QString requestId, QString error)
    : EngineError(Kind::ReplyRouting, QStringLiteral("ReplyRoutingException(request_id=") + requestId
                                          + QStringLiteral("; the reply was delivered but routing it threw: ") + error
                                          + QStringLiteral(")"))
    , _requestId(std::move(requestId))
    , _error(std::move(error))
{
}
