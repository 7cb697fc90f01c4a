#pragma once

#include "utils/engine_error.h"

// A reply reached its request, but applying it to the stores threw: the
// caller is told so rather than handed a half-applied frame as a clean reply.
class ReplyRoutingException final : public EngineError {
public:
    ReplyRoutingException(QString requestId, QString error);

    [[nodiscard]] const QString& requestId() const { return _requestId; }
    [[nodiscard]] const QString& error() const { return _error; }

private:
    QString _requestId;
    QString _error;
};
