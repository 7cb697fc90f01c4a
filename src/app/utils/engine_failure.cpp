/*
 * Builds the one failure value that callers pass around and turns it into a log text, a cause or
 * copyable details. The factories fix the code together with its text, and a refusal also carries
 * the engine's reply. A sentence is added afterwards on a copy, so an existing failure is not
 * changed.
 */
#include "utils/engine_failure.h"

EngineFailure::EngineFailure(Code code, QString detail, std::optional<ReplyFailure> refusal)
    : _code(code), _detail(std::move(detail)), _refusal(std::move(refusal))
{
}

EngineFailure EngineFailure::notConnected()
{
    return EngineFailure(Code::notConnected, QStringLiteral("WebSocket not connected"));
}

EngineFailure EngineFailure::refused(ReplyFailure refusal, QString detail)
{
    // The log text falls back from the given detail to the reply's message, then its code, then
    // "refused". This must run before `refusal` is moved from below.
    if (detail.isEmpty())
        detail = refusal.detail().value_or(refusal.code().value_or(QStringLiteral("refused")));
    return EngineFailure(Code::refused, std::move(detail), std::move(refusal));
}

EngineFailure EngineFailure::malformed(const QString& field, const QString& detail)
{
    // Field "clips[3].clip_id" with detail "not a string" gives "unreadable reply:
    // clips[3].clip_id (not a string)".
    QString text = QStringLiteral("unreadable reply: %1").arg(field);
    if (!detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(detail);
    return EngineFailure(Code::malformed, text);
}

std::optional<QString> EngineFailure::refusalCode() const
{
    return _refusal ? _refusal->code() : std::nullopt;
}

EngineFailure EngineFailure::withSentence(QString sentence) const
{
    EngineFailure copy = *this;
    copy._sentence = std::move(sentence);
    return copy;
}

FailureCause EngineFailure::cause(bool connected) const
{
    switch (_code) {
    case Code::busy: return FailureCause::busy;
    case Code::handshakeHeld: return FailureCause::connecting;
    case Code::timedOut: return FailureCause::notConfirmed;
    // These codes name no cause of their own, so the connection state decides below. The three
    // above win even when `connected` is false.
    case Code::notConnected:
    case Code::disconnected:
    case Code::refused:
    case Code::replyRouting:
    case Code::malformed: break;
    }
    return connected ? FailureCause::unexplained : FailureCause::disconnected;
}

QString EngineFailure::details() const
{
    if (_refusal)
        return _refusal->details();
    return _detail;
}
