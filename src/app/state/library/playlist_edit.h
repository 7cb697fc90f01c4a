#pragma once

#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QString>

#include <functional>
#include <optional>

// The result of a playlist edit: either what it did (the playlist changed,
// or nothing was done for a harmless reason) with the sentence to show and
// the operation that reverts it, when there is one; or why it failed, worded
// as the failure's sentence.
class PlaylistEdit final {
public:
    using Undo = std::function<QCoro::Task<PlaylistEdit>()>;

    struct Applied {
        bool changed = false;  // false: nothing done, for a harmless reason
        QString message;
        Undo undo;
    };

    static PlaylistEdit done(QString message, Undo undo = {});
    static PlaylistEdit harmless(QString message);
    // `sentence` is what the screen shows; `cause` is the request's failure,
    // none when no request was answered (the playlist closed meanwhile).
    static PlaylistEdit failed(QString sentence, std::optional<EngineFailure> cause = std::nullopt);

    [[nodiscard]] const EngineResult<Applied>& result() const { return _result; }
    [[nodiscard]] bool changed() const { return _result.ok() && _result->changed; }
    [[nodiscard]] bool benign() const { return _result.ok() && !_result->changed; }
    [[nodiscard]] QString message() const;
    [[nodiscard]] Undo undo() const { return _result.ok() ? _result->undo : Undo(); }

private:
    explicit PlaylistEdit(EngineResult<Applied> result) : _result(std::move(result)) {}

    EngineResult<Applied> _result;
};

inline PlaylistEdit PlaylistEdit::done(QString message, Undo undo)
{
    return PlaylistEdit(Applied{true, std::move(message), std::move(undo)});
}

inline PlaylistEdit PlaylistEdit::harmless(QString message)
{
    return PlaylistEdit(Applied{false, std::move(message), {}});
}

inline PlaylistEdit PlaylistEdit::failed(QString sentence, std::optional<EngineFailure> cause)
{
    EngineFailure failure = cause.value_or(EngineFailure(EngineFailure::Code::replyRouting,
                                                         QStringLiteral("the playlist edit was not answered")));
    return PlaylistEdit(failure.withSentence(std::move(sentence)));
}

inline QString PlaylistEdit::message() const
{
    return _result.ok() ? _result->message : _result.error().sentence().value_or(QString());
}
