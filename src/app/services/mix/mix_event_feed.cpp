/*
 * Turns engine pushes about the running mix into typed calls on the mix store. The constructor
 * ties event names to handlers; a handler reads the fields it needs from the frame and then passes
 * them on if the store still exists. The store is held through a `QPointer`, so it may be
 * destroyed first: frames are then still read and warned about, but nothing is recorded.
 * Backpressure is the one push read in several independent parts, where a bad part costs that part
 * and the rest still reaches the store.
 */
#include "services/mix/mix_event_feed.h"

#include "models/mix/live_transition.h"
#include "models/mix/generation_backpressure_report.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/dropped_push.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/json_count.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

// A JSON number (integer or real) as a double; none for anything else.
std::optional<double> pushNumberOf(const EngineFrame& frame, std::string_view key)
{
    // A missing key and a value of another type, such as the text "128", both end as an empty
    // result, so callers cannot tell them apart.
    const std::optional<simdjson::dom::element> value = frame.member(key);
    if (!value || !value->is_number())
        return std::nullopt;
    // simdjson widens integers here, so 128 reads as 128.0. The number test above is what keeps
    // `value()` from throwing on a wrong type.
    return value->get_double().value();
}

// A number truncated towards zero, as the engine's counts are read.
std::optional<qint64> pushCountOf(const EngineFrame& frame, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = frame.member(key);
    return value ? jsonCountOf(*value) : std::nullopt;
}

}  // namespace

MixEventFeed::MixEventFeed(WebSocketService& link, MixStore& store, QObject* parent)
    : QObject(parent)
    , _link(link)
    , _store(&store)
{
    EngineSubscriptions& subscriptions = link.subscriptions();
    // Adapts a member function that returns nothing to the subscription's callback, which must
    // return a bool. The answer is true even when the handler dropped the frame. `apply` is
    // captured by value because the callback outlives this constructor call.
    const auto subscribe = [&](const char* event, void (MixEventFeed::*apply)(const EngineFrame&)) {
        subscriptions.subscribe(QString::fromLatin1(event), this, [this, apply](const EngineFrame& frame) {
            (this->*apply)(frame);
            return true;
        });
    };
    subscribe("transition_event", &MixEventFeed::applyTransition);
    subscribe("scan_progress", &MixEventFeed::applyScanProgress);
    // A tempo that is missing or not a number still reaches the store, as an empty value; the push
    // is not skipped.
    subscriptions.subscribe(QStringLiteral("target_bpm_changed"), this, [this](const EngineFrame& frame) {
        if (_store)
            _store->setTargetBpm(pushNumberOf(frame, "target_bpm"));
        return true;
    });
    subscribe("engine_health_changed", &MixEventFeed::applyEngineHealth);
    // The push gives a running total, which is handed over as it is and not added up here. Without
    // a readable total the store is left untouched.
    subscriptions.subscribe(QStringLiteral("stem_decode_failure"), this, [this](const EngineFrame& frame) {
        const std::optional<qint64> total = frame.integer("total");
        if (total && _store)
            _store->recordStemDecodeFailure(*total);
        return true;
    });
    subscribe("audio_dropout", &MixEventFeed::applyAudioDropout);
    subscribe("generation_backpressure", &MixEventFeed::applyBackpressure);
}

void MixEventFeed::applyTransition(const EngineFrame& frame)
{
    // An absent or non-text type compares unequal to both known names, so it takes the same path
    // as an unknown type: nothing is applied and the push is counted as unhandled.
    const std::optional<QString> type = frame.text("event_type");
    bool applied = false;
    const bool started = type == QStringLiteral("transition_started");
    if (started || type == QStringLiteral("transition_completed")) {
        std::optional<LiveTransition> transition = LiveTransition::fromEvent(frame.object());
        // With the store gone, a push of a known type counts as applied even if its body does not
        // read, so it is not reported. An unknown type is reported with or without a store.
        applied = !_store || transition;
        if (_store && transition && started)
            _store->applyTransitionStarted(*std::move(transition));
        else if (_store && transition)
            _store->applyTransitionCompleted(*transition);
    }
    if (applied)
        return;
    // Counted before the message is built, so the number in the log already includes this push.
    const qint64 count = _link.countUnhandledPush();
    AppLog::w(kLinkLogTag, QStringLiteral("transition_event this build cannot apply (event_type=") + frame.memberShown("event_type")
                        + QStringLiteral(", transition_id=") + frame.memberShown("transition_id")
                        + QStringLiteral(") (unhandledPushCount=") + QString::number(count) + QStringLiteral(")"));
}

void MixEventFeed::applyEngineHealth(const EngineFrame& frame)
{
    const std::optional<QString> health = frame.text("engine_health");
    if (health && _store)
        _store->setEngineHealth(*health);
    // Sent for each health push, also when the health text was unreadable or the store is gone.
    // The push itself carries no audio details to the store; they are asked for separately, and
    // nothing here waits for the answer.
    _link.send(OrderedJson{{"action", "get_audio_health"}});
}

void MixEventFeed::applyAudioDropout(const EngineFrame& frame)
{
    const std::optional<QString> kind = frame.text("kind");
    if (!kind) {
        warnDroppedPush(_link, QStringLiteral("audio_dropout carried a non-string kind=") + frame.memberShown("kind"),
                        QStringLiteral("dropped"));
        return;
    }
    // The duration is optional: a dropout with no numeric `wall_seconds` is still recorded, with
    // an empty duration. Only the kind is required.
    if (_store)
        _store->recordAudioDropout(*kind, pushNumberOf(frame, "wall_seconds"));
}

void MixEventFeed::applyScanProgress(const EngineFrame& frame)
{
    const std::optional<QString> stage = frame.text("stage");
    // The scan counts as running unless the stage is one of these two, so a missing stage or one
    // with a new name keeps it running. For example, "completed" passes false to the store and an
    // unknown stage passes true.
    const bool terminal = stage == QStringLiteral("completed") || stage == QStringLiteral("error");
    if (_store)
        _store->applyScanProgress(!terminal, frame.integer("prepare_remaining"));
}

void MixEventFeed::recordOverlayLoss(const EngineFrame& frame)
{
    // A push without this key is normal and passes silently; a key that is present but holds no
    // map gets a warning below.
    if (!frame.member("overlay_loss"))
        return;
    const std::optional<EngineFrame> loss = frame.memberFrame("overlay_loss");
    if (!loss) {
        warnDroppedPush(_link, QStringLiteral("generation_backpressure carried a non-map overlay_loss=") + frame.memberShown("overlay_loss"),
                        QStringLiteral("overlay loss dropped"));
        return;
    }
    // Both counts must read, or neither is recorded. Fractions are accepted and cut towards zero,
    // so a `new` of 2.7 is recorded as 2.
    const std::optional<qint64> newCount = pushCountOf(*loss, "new");
    const std::optional<qint64> total = pushCountOf(*loss, "total");
    if (!newCount || !total) {
        warnDroppedPush(_link, QStringLiteral("generation_backpressure carried an unreadable overlay_loss new=") + loss->memberShown("new")
                            + QStringLiteral(" total=") + loss->memberShown("total"),
                        QStringLiteral("overlay loss dropped"));
        return;
    }
    if (_store)
        _store->recordOverlayLoss(*newCount, *total);
}

void MixEventFeed::applyBackpressure(const EngineFrame& frame)
{
    // Handled before the state is checked, so a push with an unreadable state still has its
    // overlay loss recorded.
    recordOverlayLoss(frame);
    const std::optional<QString> state = frame.text("state");
    if (!state) {
        warnDroppedPush(_link, QStringLiteral("generation_backpressure carried a non-string state=") + frame.memberShown("state"),
                        QStringLiteral("dropped"));
        return;
    }
    GenerationBackpressureReport report;
    report.state = *state;
    if (const std::optional<EngineFrame> sheds = frame.memberFrame("sheds")) {
        QHash<QString, bool> flags;
        for (const auto field : sheds->object()) {
            // Entries that are not booleans are skipped one by one, and the other flags are kept.
            // The key is copied into a `QString`, so the report does not point into the parsed
            // JSON.
            if (field.value.is_bool())
                flags.insert(QString::fromUtf8(field.key.data(), qsizetype(field.key.size())), field.value.get_bool().value());
        }
        report.sheds = std::move(flags);
    } else if (frame.member("sheds")) {
        warnDroppedPush(_link, QStringLiteral("generation_backpressure carried a non-map sheds=") + frame.memberShown("sheds"),
                        QStringLiteral("shed flags dropped"));
    }
    // Unlike the neighbouring blocks, a `fill_shed` that is not a map is passed over without a
    // warning, and its two fields stay at their defaults.
    if (const std::optional<EngineFrame> fillShed = frame.memberFrame("fill_shed")) {
        report.fillShedReason = fillShed->text("reason");
        report.fillShedActive = fillShed->reader().optionalBool("active");
    }
    report.trigger = frame.text("trigger");
    if (const std::optional<EngineFrame> famine = frame.memberFrame("famine")) {
        report.famineActive = famine->reader().optionalBool("active");
    } else if (frame.member("famine")) {
        warnDroppedPush(_link, QStringLiteral("generation_backpressure carried a non-map famine=") + frame.memberShown("famine"),
                        QStringLiteral("famine state dropped"));
    }
    if (const std::optional<EngineFrame> stall = frame.memberFrame("backbone_stall")) {
        report.stallActive = stall->reader().optionalBool("active");
        // Picks the reason with the largest number. The search starts at 0 and needs a strictly
        // greater value, so zero and negative entries never win and the first of equal values
        // stays: with a=2, b=5, c=5 it takes a, then b, and c does not replace it. If no entry is
        // positive, the reason stays unset.
        if (const std::optional<EngineFrame> reasons = stall->memberFrame("reasons")) {
            double largest = 0;
            for (const auto field : reasons->object()) {
                if (!field.value.is_number())
                    continue;
                const double value = field.value.get_double().value();
                if (value > largest) {
                    largest = value;
                    report.stallReason = QString::fromUtf8(field.key.data(), qsizetype(field.key.size()));
                }
            }
        }
    } else if (frame.member("backbone_stall")) {
        warnDroppedPush(_link, QStringLiteral("generation_backpressure carried a non-map backbone_stall=")
                            + frame.memberShown("backbone_stall"),
                        QStringLiteral("main-lane stall dropped"));
    }
    // The report goes over in one call after all its blocks are read, including when some of them
    // were dropped with a warning.
    if (_store)
        _store->recordGenerationBackpressure(report);
}
