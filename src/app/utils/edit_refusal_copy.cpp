/*
 * Turns a refused edit into the sentence and details the user sees. A JSON reply first becomes an
 * EngineFailure carrying its refusal code, and editRefusal then picks the sentence by that code:
 * the engine's own wording, the table here, two sentences that keep their details, or the caller's
 * fallback. Callers holding a failure already can enter at that second step.
 */
#include "utils/edit_refusal_copy.h"

#include "utils/app_log.h"
#include "utils/failure_copy.h"
#include "utils/json_value_text.h"
#include "utils/reply_failure.h"

#include <QHash>
#include <QSet>
#include <simdjson.h>

namespace {

// Codes for which the engine words its own sentence, shown as it is.
bool isReplacementCode(const QString& code)
{
    // None of these codes has an entry in sentenceByCode, so a reply that carries one without a
    // message ends at the caller's fallback.
    static const QSet<QString> kCodes{
        QStringLiteral("replacement_overlaps_lane"), QStringLiteral("replacement_outside_slot"),
        QStringLiteral("replacement_already_heard"), QStringLiteral("no_alternative_in_time"),
        QStringLiteral("replacement_not_scheduled"),
    };
    return kCodes.contains(code);
}

const QHash<QString, QString>& sentenceByCode()
{
    // Built once on first use. The named sentences are shared by codes that mean the same to the
    // user, so a change of wording reaches them all.
    static const QHash<QString, QString> kSentences = [] {
        const QString alreadyStarted = QStringLiteral("That part is already playing or has played. Pick one that hasn't started.");
        const QString vocalGone = QStringLiteral("That vocal isn't in the mix anymore.");
        const QString whichLine = QStringLiteral("Couldn't tell which line that was. Try again on the lyrics.");
        const QString nothingToExtend = QStringLiteral("That vocal has nothing left to extend.");
        const QString cannotPlayHere = QStringLiteral("That vocal can't play in this part. Pick another one.");
        const QString optionsGone = QStringLiteral("These options are no longer available. Regenerate the part to get new ones.");
        return QHash<QString, QString>{
            {QStringLiteral("guest_forbidden"), QStringLiteral("Only the host can change the mix.")},
            {QStringLiteral("secondary_swap_unconfirmed"),
             QStringLiteral("Playback paused because the audio change wasn't confirmed. Press Play to try again.")},
            {QStringLiteral("mix_unavailable"), QStringLiteral("There's no mix loaded yet.")},
            {QStringLiteral("compseg_already_started"), alreadyStarted},
            {QStringLiteral("compseg_not_future"), alreadyStarted},
            {QStringLiteral("already_played"), QStringLiteral("That part has already played.")},
            {QStringLiteral("compseg_changed"), QStringLiteral("That part was rebuilt before your change landed. Try again.")},
            {QStringLiteral("compseg_index_stale"), QStringLiteral("That part isn't in the mix anymore.")},
            {QStringLiteral("segref_not_found"), vocalGone},
            {QStringLiteral("rect_not_found"), vocalGone},
            {QStringLiteral("line_target_ambiguous"), whichLine},
            {QStringLiteral("line_not_in_unit"), whichLine},
            {QStringLiteral("line_not_found"), whichLine},
            {QStringLiteral("invalid_line_index"), whichLine},
            {QStringLiteral("no_next_line"), nothingToExtend},
            {QStringLiteral("extension_unavailable"), nothingToExtend},
            {QStringLiteral("new_clip_id_not_in_secondary_mains"), QStringLiteral("That song isn't an option for this part anymore.")},
            {QStringLiteral("no_secondary_mains"), QStringLiteral("There's no other song to switch to in this part.")},
            {QStringLiteral("no_room_in_window"), cannotPlayHere},
            {QStringLiteral("no_alternate_grid"), cannotPlayHere},
            {QStringLiteral("invalid_new_segment_index"), cannotPlayHere},
            {QStringLiteral("session_not_found"), optionsGone},
            {QStringLiteral("alternative_not_found"), optionsGone},
        };
    }();
    return kSentences;
}

}  // namespace

std::optional<QString> EditRefusalCopy::editReplyCode(simdjson::dom::element reply)
{
    // The order is the precedence: with "error" set to "no_next_line" and "reason" to other text,
    // "no_next_line" is the code. "reason" counts only when neither earlier key gives a string.
    for (const std::string_view key : {"code", "error", "reason"}) {
        if (auto code = jsonTrimmedString(reply, key))
            return code;
    }
    return std::nullopt;
}

QString EditRefusalCopy::editReplyDetails(simdjson::dom::element reply)
{
    return ReplyFailure::fromReply(reply).withCode(editReplyCode(reply)).details();
}

EngineFailure EditRefusalCopy::editFailure(simdjson::dom::element reply)
{
    const auto code = editReplyCode(reply);
    // Uses the code found by editReplyCode, as editReplyDetails does, so both read the reply by
    // the same key order.
    EngineFailure failure = EngineFailure::refused(ReplyFailure::fromReply(reply).withCode(code));
    if (code && isReplacementCode(*code)) {
        // The engine's message is attached only for replacement codes; for other codes it is not
        // used as the sentence.
        if (const auto message = jsonTrimmedString(reply, "message"))
            return failure.withSentence(*message);
    }
    return failure;
}

EditRefusal EditRefusalCopy::editRefusal(const EngineFailure& failure, const QString& fallback)
{
    const auto code = failure.refusalCode();
    const std::optional<ReplyFailure>& refusal = failure.refusal();
    // Logged before a sentence is chosen, so every refusal leaves a record whichever branch
    // returns. The overloads that take a reply end here too, so asking twice for the same refusal
    // logs it twice.
    AppLog::w(QStringLiteral("edit"),
              QStringLiteral("edit refused: status=") + (refusal ? refusal->status() : std::nullopt).value_or(QStringLiteral("null"))
                  + QStringLiteral(" code=") + code.value_or(QStringLiteral("null")),
              (refusal ? refusal->detail() : std::nullopt).value_or(QString()));

    // The sentence is checked as well as the code, because a replacement code can arrive without a
    // message.
    if (code && failure.sentence() && isReplacementCode(*code))
        return EditRefusal(*failure.sentence());
    if (code) {
        // Sentences from the table stand alone, without details: "no_next_line" gives "That vocal
        // has nothing left to extend." and hasDetails() is false.
        const auto sentence = sentenceByCode().constFind(*code);
        if (sentence != sentenceByCode().cend())
            return EditRefusal(*sentence);
    }

    const QString details = failure.details();
    // An absent code compares unequal to both strings here, so a failure without one falls through
    // to the fallback.
    if (code == QStringLiteral("clip_not_found"))
        return EditRefusal(QStringLiteral("Couldn't load that song. Pick another one."), details);
    if (code == QStringLiteral("reload_failed"))
        return EditRefusal(QStringLiteral("The mix changed, but this part may still play the old audio."), details);
    // Reached by unknown codes as well; the details then keep what the fallback sentence cannot
    // say.
    return EditRefusal(fallback, details);
}

EditRefusal EditRefusalCopy::editRefusal(simdjson::dom::element reply, const QString& fallback)
{
    return editRefusal(editFailure(reply), fallback);
}

bool EditRefusalCopy::isIgnored(const EngineFailure& failure)
{
    // The refusal is tested first because a failure may hold none; such a failure is not ignored.
    return failure.refusal() && failure.refusal()->status() == QStringLiteral("ignored");
}

QString EditRefusalCopy::editRefusalMessage(simdjson::dom::element reply)
{
    // Keeps only the sentence and drops the details, but still writes the log record.
    return editRefusal(reply, QStringLiteral("Couldn't load the alternatives. Try again.")).message();
}
