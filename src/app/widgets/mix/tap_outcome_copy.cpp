#include "widgets/mix/tap_outcome_copy.h"

#include "generated/product_copy.h"
#include "models/engine/tap_refusal.h"

#include <QHash>

namespace {

const QHash<QString, QString>& actionLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("transport_play"), QStringLiteral("play")},
        {QStringLiteral("transport_pause"), QStringLiteral("pause")},
        {QStringLiteral("transport_seek_downbeat"), QStringLiteral("jump to another spot")},
        {QStringLiteral("transport_seek_relative"), QStringLiteral("jump to another spot")},
        {QStringLiteral("set_active_lane"), QStringLiteral("switch the vocal")},
        {QStringLiteral("switch_to_secondary_main"), QStringLiteral("change the main song")},
        {QStringLiteral("set_theme"), QStringLiteral("change the theme")},
        {QStringLiteral("clear_theme"), QStringLiteral("change the theme")},
        {QStringLiteral("new_mix"), QStringLiteral("start a new mix")},
        {QStringLiteral("dismiss_vocal_rect"), QStringLiteral("edit the vocal")},
        {QStringLiteral("extend_vocal_rect"), QStringLiteral("edit the vocal")},
        {QStringLiteral("queue_drop"), QStringLiteral("queue the drop")},
        {QStringLiteral("unqueue_drop"), QStringLiteral("queue the drop")},
    };
    return labels;
}

const QHash<QString, QString>& laneBedSentences()
{
    static const QHash<QString, QString> sentences{
        {QStringLiteral("vocals_here"),
         QStringLiteral("This part of the song has its own vocals and no instrumental to put a mashup over.")},
        {QStringLiteral("vocals_here_elsewhere"),
         QStringLiteral("This part of the song has its own vocals. Try again over an instrumental part.")},
        {QStringLiteral("preparing"), QStringLiteral("This song is still preparing for mashups.")},
        {QStringLiteral("mashups_off"), QStringLiteral("Mashups are off. Turn off Mix without mashups in Settings to use them.")},
        {QStringLiteral("host_main_only"), QStringLiteral("This computer can't prepare songs for mashups.")},
    };
    return sentences;
}

const QHash<QString, QString>& codeSentences()
{
    static const QHash<QString, QString> sentences{
        {QStringLiteral("mix_complete"), QStringLiteral("This mix is at its length limit. Start a new mix to keep playing.")},
        {QStringLiteral("mix_name_taken"), QStringLiteral("There's already a mix with that name. Choose another name.")},
        {QStringLiteral("mix_name_invalid"), QStringLiteral("That name can't be used for a mix. Try a different name.")},
        {QStringLiteral("secondary_swap_unconfirmed"),
         QStringLiteral("Playback paused because the audio change wasn't confirmed. Press Play to try again.")},
        {QStringLiteral("engine_unavailable"), QStringLiteral("The audio engine didn't respond. Try again in a moment.")},
        {QStringLiteral("backbone_not_ready"), QStringLiteral("The audio for this spot is still loading. Try again in a moment.")},
        {QStringLiteral("transport_superseded"), QStringLiteral("A newer playback change replaced it.")},
        {QStringLiteral("superseded_by_newer_seek"), QStringLiteral("A newer playback change replaced it.")},
        {QStringLiteral("mix_changed"), QStringLiteral("The mix changed before the jump finished.")},
        {QStringLiteral("worker_unavailable"), QStringLiteral("Mixing isn't running right now.")},
    };
    return sentences;
}

}  // namespace

QString tapRefusalCause(const std::optional<TapRefusal>& refusal)
{
    if (refusal && !refusal->code && refusal->message)
        return *refusal->message;
    if (refusal && refusal->code == QStringLiteral("lane_bed_unavailable")) {
        const auto known = laneBedSentences().constFind(refusal->laneBedReason.value_or(QString()));
        if (known != laneBedSentences().cend())
            return *known;
        return refusal->message.value_or(QStringLiteral("This song isn't ready for mashups."));
    }
    if (refusal && refusal->code) {
        const auto known = codeSentences().constFind(*refusal->code);
        if (known != codeSentences().cend())
            return *known;
    }
    return QStringLiteral("The host didn't accept it.");
}

QString tapActionLabel(const QString& action)
{
    return actionLabels().value(action, QStringLiteral("do that"));
}

QString tapOutcomeMessage(const QString& action, const QString& cause, const std::optional<TapRefusal>& refusal)
{
    if (cause == QStringLiteral("busy"))
        return QStringLiteral("The host is busy. Try again in a moment.");
    if (cause == QStringLiteral("refused"))
        return ProductCopy::tapOutcomeRefused(tapActionLabel(action), tapRefusalCause(refusal));
    return ProductCopy::tapOutcomeLost(tapActionLabel(action));
}
