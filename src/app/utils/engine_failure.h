#pragma once

#include "utils/expected.h"
#include "utils/failure_cause.h"
#include "utils/reply_failure.h"

#include <QString>

#include <optional>

// Why an engine request gave no value. Every caller above the services sees
// this one form: a failure of the link (no socket, a time-out, a busy engine),
// the engine's refusal with what it said, or a reply that could not be read.
class EngineFailure final {
public:
    enum class Code {
        notConnected,   // the request was not sent: no socket
        disconnected,   // the socket was torn down while the request waited
        timedOut,       // no reply before the deadline
        busy,           // the engine stayed busy through the retries
        handshakeHeld,  // the engine build check has not passed yet
        refused,        // the engine answered, but not with "success"
        replyRouting,   // a reply arrived but applying it threw
        malformed,      // a reply arrived that the decoder could not read
    };

    EngineFailure(Code code, QString detail, std::optional<ReplyFailure> refusal = std::nullopt);

    [[nodiscard]] static EngineFailure notConnected();
    // `detail` is the text to log; the reply's own message is in `refusal`.
    [[nodiscard]] static EngineFailure refused(ReplyFailure refusal, QString detail = {});
    // `field` names what could not be read ("clips[3].clip_id").
    [[nodiscard]] static EngineFailure malformed(const QString& field, const QString& detail = {});

    [[nodiscard]] Code code() const { return _code; }
    // The text written to the log.
    [[nodiscard]] const QString& detail() const { return _detail; }
    // What the engine said when it refused; none for every other code.
    [[nodiscard]] const std::optional<ReplyFailure>& refusal() const { return _refusal; }
    [[nodiscard]] bool isRefusal() const { return _code == Code::refused; }
    // The refusal's machine code, when the engine gave one.
    [[nodiscard]] std::optional<QString> refusalCode() const;

    // The cause as the person using the app sees it; `connected` tells
    // whether the app was connected when the request was made.
    [[nodiscard]] FailureCause cause(bool connected) const;
    // The sentence the service read from a refusal (a code it knows, a count
    // the engine gave); none leaves the wording to the screen.
    [[nodiscard]] const std::optional<QString>& sentence() const { return _sentence; }
    [[nodiscard]] EngineFailure withSentence(QString sentence) const;

    // The copyable text behind a failure notice's "Details".
    [[nodiscard]] QString details() const;

    bool operator==(const EngineFailure&) const = default;

private:
    Code _code;
    QString _detail;
    std::optional<ReplyFailure> _refusal;
    std::optional<QString> _sentence;
};

// What an engine request ends with: its value, or why there is none.
template <typename T>
using EngineResult = Expected<T, EngineFailure>;
