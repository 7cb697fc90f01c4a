/*
 * Turns failures and refusal codes into the sentences a screen shows. A failed request is first
 * reduced to a cause, from either a caught exception or an EngineFailure, and the cause then
 * selects a full sentence with an action or a short reason without one. A sentence already stored
 * in an EngineFailure takes precedence over its cause. Refusal codes are matched by exact text,
 * and an unknown one ends in a general sentence, the caller's fallback or no value, so the code
 * itself is not displayed.
 */
#include "utils/failure_copy.h"

#include "generated/product_copy.h"
#include "utils/app_log.h"
#include "utils/engine_error.h"
#include "utils/reply_failure.h"

#include <simdjson.h>

namespace {

// Shared by the long and the short form. A request without a reply may still have taken effect, so
// the sentence asks for a check before a second try.
const QString kNoReply = QStringLiteral("No reply from the host. Check whether it worked before you try again.");

}  // namespace

FailureCause FailureCopy::causeOf(const std::exception_ptr& error, bool connected)
{
    // The answer for errors that carry no cause of their own: the connection state at the time of
    // the request decides.
    const FailureCause otherwise = connected ? FailureCause::unexplained : FailureCause::disconnected;
    // A null pointer must not reach the rethrow below, where it would be undefined behaviour.
    if (!error)
        return otherwise;
    try {
        std::rethrow_exception(error);
    } catch (const EngineError& engineError) {
        switch (engineError.kind()) {
        case EngineError::Kind::Busy: return FailureCause::busy;
        case EngineError::Kind::HandshakeHeld: return FailureCause::connecting;
        case EngineError::Kind::TimedOut: return FailureCause::notConfirmed;
        // NotConnected, Disconnected, Refused and ReplyRouting end here. This mapping mirrors
        // `EngineFailure::cause`, so a change to one needs the same change in the other to keep
        // both failure forms worded alike.
        default: return otherwise;
        }
    } catch (...) {
        // Errors from outside the engine classes are absorbed here, so the rethrown error does not
        // leave this function.
        return otherwise;
    }
}

QString FailureCopy::userMessageFor(const std::exception_ptr& error, const QString& action, bool connected)
{
    return messageForCause(causeOf(error, connected), action);
}

QString FailureCopy::messageForCause(FailureCause cause, const QString& action)
{
    switch (cause) {
    case FailureCause::busy: return ProductCopy::failureBusy(action);
    case FailureCause::notConfirmed: return kNoReply;
    case FailureCause::disconnected: return ProductCopy::failureDisconnected(action);
    case FailureCause::connecting: return QStringLiteral("Still connecting to the host. Try again in a moment.");
    case FailureCause::unexplained: return ProductCopy::failureUnexplained(action);
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets
    // compiler warnings point out a cause added without a sentence.
    return ProductCopy::failureUnexplained(action);
}

QString FailureCopy::sentenceFor(const EngineFailure& failure, const QString& action, bool connected)
{
    // A stored sentence is used as it is, and `action` and `connected` then have no effect.
    if (failure.sentence())
        return *failure.sentence();
    return messageForCause(failure.cause(connected), action);
}

QString FailureCopy::failureReasonFor(const std::exception_ptr& error, bool connected)
{
    return reasonForCause(causeOf(error, connected));
}

QString FailureCopy::failureReasonFor(const EngineFailure& failure, bool connected)
{
    if (failure.sentence())
        return *failure.sentence();
    return reasonForCause(failure.cause(connected));
}

QString FailureCopy::reasonForCause(FailureCause cause)
{
    switch (cause) {
    case FailureCause::busy: return QStringLiteral("The host is busy. Try again in a moment.");
    case FailureCause::notConfirmed: return kNoReply;
    case FailureCause::disconnected: return QStringLiteral("Not connected to the host.");
    case FailureCause::connecting: return QStringLiteral("Still connecting to the host.");
    case FailureCause::unexplained: return kTryAgain;
    }
    return kTryAgain;
}

QString FailureCopy::joinDetails(const QList<std::optional<QString>>& texts)
{
    QStringList lines;
    for (const auto& text : texts) {
        if (!text)
            continue;
        QString line = text->trimmed();
        // Tested after trimming, so a text of spaces leaves no empty line: "a ", none, "  " and
        // "b" join to "a" and "b" on two lines. With nothing left the result is an empty string.
        if (!line.isEmpty())
            lines.append(std::move(line));
    }
    return lines.join(QLatin1Char('\n'));
}

QString FailureCopy::refusalReasonFor(std::optional<simdjson::dom::element> reply, const QString& tag,
                                      const QString& what, const QHash<QString, QString>& codes)
{
    const ReplyFailure failure = ReplyFailure::fromReply(reply);
    // Logged before the lookup, so a code without a sentence still leaves its details in the log.
    AppLog::w(tag, what + QStringLiteral(" refused"), failure.details());
    if (failure.code()) {
        // The iterator tells a missing code from one mapped to an empty sentence, which would be
        // returned as given.
        const auto sentence = codes.constFind(*failure.code());
        if (sentence != codes.cend())
            return *sentence;
    }
    return kTryAgain;
}

std::optional<QString> FailureCopy::mixStartRefusalSentence(const std::optional<QString>& code,
                                                            std::optional<qint64> ready, std::optional<qint64> required)
{
    if (!code)
        return std::nullopt;
    if (*code == u"empty_library")
        return QStringLiteral("There are no songs to mix yet. Add music or choose playlists first.");
    if (*code == u"insufficient_library") {
        // The sentence names both counts, so with either one missing there is no sentence and the
        // caller has to choose the wording.
        if (!ready || !required)
            return std::nullopt;
        return ProductCopy::mixStartInsufficientLibrary(QString::number(*ready), QString::number(*required));
    }
    if (*code == u"seed_not_in_pool")
        return QStringLiteral("That song isn't in this mix's source. Pick another song.");
    if (*code == u"seed_not_mix_ready")
        return QStringLiteral("That song can't play in mixes right now. Pick another song to start from.");
    if (*code == u"seed_on_existing_timeline")
        return QStringLiteral("This mix is already built. Rebuild it from that song instead.");
    if (*code == u"seed_not_applied")
        return QStringLiteral("The mix was rebuilt, but it doesn't open on the song you picked.");
    if (*code == u"set_playlists_failed")
        return QStringLiteral("Couldn't apply the playlist selection, so the mix didn't start. Try again.");
    return std::nullopt;
}

QString FailureCopy::cloudReanalysisMessage(const std::optional<QString>& code, const QString& fallback)
{
    // Built once, on the first call, and shared by later calls. Several codes map to one sentence
    // because the person can do nothing different about them.
    static const QHash<QString, QString> kSentences = [] {
        const QString alreadyFull = QStringLiteral("This song already has everything online preparation adds.");
        const QString cannotPrepare = QStringLiteral("This song can't be prepared online.");
        const QString couldNotSend = QStringLiteral("Couldn't send it. Try again.");
        return QHash<QString, QString>{
            {QStringLiteral("already_full"), alreadyFull},
            {QStringLiteral("owes_nothing"), alreadyFull},
            {QStringLiteral("audio_missing"), QStringLiteral("This song's audio isn't on this computer. There's nothing to send.")},
            {QStringLiteral("already_pending"), QStringLiteral("This song was already sent for online preparation.")},
            {QStringLiteral("unknown_clip"), cannotPrepare},
            {QStringLiteral("runs_full_intake"), cannotPrepare},
            {QStringLiteral("record_unreadable"), cannotPrepare},
            {QStringLiteral("metadata_unreadable"), cannotPrepare},
            {QStringLiteral("owed_elsewhere"), cannotPrepare},
            {QStringLiteral("stems_not_reusable"), cannotPrepare},
            {QStringLiteral("submit_error"), couldNotSend},
            {QStringLiteral("submit_no_result"), couldNotSend},
            {QStringLiteral("check_error"), QStringLiteral("That request didn't go through. Try again.")},
        };
    }();
    if (!code)
        return fallback;
    // A code absent from the table gets the same fallback as no code at all.
    return kSentences.value(*code, fallback);
}

ScanHaltCopy FailureCopy::scanHaltCopy(const std::optional<QString>& cause, const QString& left,
                                       const std::optional<QString>& reason)
{
    const QString lowDisk = QStringLiteral("This computer is low on disk space.");
    const QString cannotPrepare = QStringLiteral("This computer can't prepare songs for mashups right now.");
    // A missing reason or cause becomes an empty text, which matches none of the codes below and
    // so takes the general wording.
    const QString reasonText = reason.value_or(QString());
    const QString causeText = cause.value_or(QString());

    // The reason is read first, and disk and graphics card halts are settled by it alone, whatever
    // the cause says.
    if (reasonText == u"disk_exhausted")
        return {ProductCopy::onboardingHaltedDiskBody(left), lowDisk};
    if (reasonText == u"gpu_occupied")
        return {ProductCopy::onboardingHaltedGpuBody(left), QStringLiteral("Another app is using the graphics card.")};
    // Only "separation_unavailable" goes on to the cause. A cause of "runtime_broken" with no
    // reason, for example, still gives the generic body here.
    if (reasonText != u"separation_unavailable")
        return {ProductCopy::onboardingHaltedGenericBody(left), QStringLiteral("Quorbel stopped preparing your music.")};

    // From here on the cause picks the body. A full disk gives the same banner as the
    // "disk_exhausted" reason, so both routes read alike.
    if (causeText == u"disk_full")
        return {ProductCopy::onboardingHaltedDiskBody(left), lowDisk};
    if (causeText == u"runtime_broken")
        return {ProductCopy::onboardingHaltedRepairBody(left), cannotPrepare};
    if (causeText == u"model_unavailable")
        return {ProductCopy::onboardingHaltedOfflineBody(left), cannotPrepare};
    if (causeText == u"placement_mismatch")
        return {ProductCopy::onboardingHaltedRestartBody(left), cannotPrepare};
    // An unknown or missing cause keeps the short line about preparing songs, but its body offers
    // no particular remedy.
    return {ProductCopy::onboardingHaltedGenericBody(left), cannotPrepare};
}
