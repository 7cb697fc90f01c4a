/*
 * Turns raw mix data into the short texts the inspector shows. The label functions compare a code
 * exactly, case included, and fall back to a general wording or to none, so an unknown code never
 * raises an error. The number functions round first and then pass the parts to `ProductCopy` for
 * the wording. `keyValue` and `entryBpm` read a JSON entry and treat a missing or wrongly typed
 * member as no value. Nothing here depends on an earlier call.
 */
#include "utils/inspector_fact_text.h"

#include "generated/product_copy.h"

#include <QHash>

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// Checks the type before `get_ref`, which throws on a value that is not a string. Absent, wrongly
// typed and empty members all give none, so `keyValue` needs a single test for each.
std::optional<QString> nonEmptyText(const OrderedJson& entry, const char* key)
{
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string())
        return std::nullopt;
    const auto& text = found->get_ref<const std::string&>();
    if (text.empty())
        return std::nullopt;
    return QString::fromStdString(text);
}

}  // namespace

// Shifts the wanted digits left of the point, rounds there and shifts back: 0.25 at one decimal
// becomes 2.5, then 3, then "0.3".
QString InspectorFactText::fixed(double value, int decimals)
{
    // QString::number rounds halves to even at the last digit; the inspector rounds them away from zero.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    // A small negative such as -0.04 at one decimal rounds to negative zero, which would print as
    // "-0.0"; it compares equal to 0 and is replaced by plain 0.0.
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

// The "0" here is the character, not a number; lower-case letters and empty text end at "Unknown".
QString InspectorFactText::energyLabel(const QString& segmentType)
{
    if (segmentType == u"H")
        return QStringLiteral("High (chorus-like)");
    if (segmentType == u"M")
        return QStringLiteral("Medium (verse-like)");
    if (segmentType == u"L")
        return QStringLiteral("Low (intro, outro or break)");
    if (segmentType == u"0")
        return QStringLiteral("Transition point");
    return QStringLiteral("Unknown");
}

// The count and the time are rounded separately, both from the unrounded `downbeats`: 7.5 at 120
// bpm shows 8 downbeats but 15 seconds, not 16.
QString InspectorFactText::lengthValue(double downbeats, double bpm)
{
    const auto whole = qint64(std::round(downbeats));
    QString duration = QStringLiteral("Unavailable");
    // Guards the division below; a zero, negative or NaN tempo fails the test and keeps
    // "Unavailable".
    if (bpm > 0) {
        // Counts four beats to a downbeat: 30 downbeats at 120 bpm are 30 * 4 * 60 / 120 = 60
        // seconds, which then splits into 1 minute and 0 seconds.
        const auto totalSeconds = qint64(std::round(downbeats * 4 * 60 / bpm));
        const qint64 minutes = totalSeconds / 60;
        const QString rest = QString::number(totalSeconds % 60);
        duration = minutes < 1 ? ProductCopy::mixInspectorDurationSeconds(rest)
                               : ProductCopy::mixInspectorDurationMinutes(QString::number(minutes), rest);
    }
    return ProductCopy::mixInspectorLengthValue(whole, duration);
}

// The direction is carried by the choice of text, so a downward shift is negated and both texts
// receive a positive count: -2 passes 2 to the "down" wording.
QString InspectorFactText::pitchShift(qint64 semitones)
{
    if (semitones > 0)
        return ProductCopy::mixInspectorPitchUp(semitones);
    if (semitones < 0)
        return ProductCopy::mixInspectorPitchDown(-semitones);
    return QStringLiteral("No shift");
}

// An empty stem means there is nothing to name and reads "Unavailable", while a stem that is
// present but unknown reads "Other".
QString InspectorFactText::layerLabel(const QString& stem)
{
    if (stem == u"vocals")
        return QStringLiteral("Vocals");
    if (stem == u"instrumental")
        return QStringLiteral("Instrumental");
    if (stem == u"original")
        return QStringLiteral("Whole song");
    if (stem.isEmpty())
        return QStringLiteral("Unavailable");
    return QStringLiteral("Other");
}

QString InspectorFactText::ratingLabel(const QString& key)
{
    // Built once, on the first call, and only read afterwards; a new rating needs its key here or
    // it shows the fallback label.
    static const QHash<QString, QString> kLabels{
        {QStringLiteral("tempo_rating"), QStringLiteral("Tempo")},
        {QStringLiteral("key_rating"), QStringLiteral("Key")},
        {QStringLiteral("downbeat_confidence"), QStringLiteral("Downbeat confidence")},
        {QStringLiteral("onsets_rating"), QStringLiteral("Rhythm match")},
        {QStringLiteral("segment_type_rating"), QStringLiteral("Part type")},
        {QStringLiteral("segment_length_rating"), QStringLiteral("Part length")},
        {QStringLiteral("location_rating"), QStringLiteral("Position in song")},
        {QStringLiteral("consonance_rating"), QStringLiteral("Harmony")},
        {QStringLiteral("loudness_rating"), QStringLiteral("Loudness")},
        {QStringLiteral("shift_rating"), QStringLiteral("Pitch shift")},
        {QStringLiteral("vocal_onsets_rating"), QStringLiteral("Phrasing")},
        {QStringLiteral("vocal_key_rating"), QStringLiteral("Vocal key")},
        {QStringLiteral("outro_start_rating"), QStringLiteral("Outro start")},
        {QStringLiteral("intro_end_rating"), QStringLiteral("Intro end")},
        {QStringLiteral("seam_placement_rating"), QStringLiteral("Transition placement")},
        {QStringLiteral("novelty_rating"), QStringLiteral("Variety")},
        {QStringLiteral("roughness_rating"), QStringLiteral("Roughness")},
        {QStringLiteral("seam_quiet_rating"), QStringLiteral("Quiet changeover")},
        {QStringLiteral("seam_payoff_rating"), QStringLiteral("Lift after the change")},
        {QStringLiteral("seam_vocal_rating"), QStringLiteral("Words at the change")},
        {QStringLiteral("seam_perc_rating"), QStringLiteral("Beat at the change")},
        {QStringLiteral("lookahead_rating"), QStringLiteral("Mashup potential")},
        {QStringLiteral("tempo_walk_rating"), QStringLiteral("Tempo target")},
        {QStringLiteral("main_repeat_rating"), QStringLiteral("Song repeat")},
    };
    return kLabels.value(key, QStringLiteral("Other rating"));
}

QString InspectorFactText::thresholdLabel(const QString& key)
{
    return key == u"secondary_main_display" ? QStringLiteral("Alternatives cutoff") : QStringLiteral("Other cutoff");
}

// A lane that is not set compares unequal to both names, so it takes the general label without a
// separate check.
QString InspectorFactText::vocalLaneLabel(const std::optional<QString>& lane)
{
    if (lane == QStringLiteral("section"))
        return QStringLiteral("Section vocals");
    if (lane == QStringLiteral("line"))
        return QStringLiteral("Line vocals");
    return QStringLiteral("Vocals");
}

QString InspectorFactText::planIntentKind(const QString& type)
{
    if (type == u"play_clip_soon")
        return QStringLiteral("Play this song soon");
    if (type == u"energy_span")
        return QStringLiteral("Energy over a stretch");
    if (type == u"theme_region")
        return QStringLiteral("Theme over a stretch");
    if (type == u"avoid")
        return QStringLiteral("Avoid");
    return QStringLiteral("Other saved request");
}

// Unlike `planIntentKind`, an unknown value gives none rather than a fallback text, so the caller
// can tell it apart.
std::optional<QString> InspectorFactText::planIntentBinding(const QString& binding)
{
    if (binding == u"soft")
        return QStringLiteral("If it fits");
    if (binding == u"hard")
        return QStringLiteral("Whenever possible");
    return std::nullopt;
}

// The key is required and the camelot code optional: without a usable code the key is returned
// alone, and a code without a key gives none.
std::optional<QString> InspectorFactText::keyValue(const std::optional<OrderedJson>& entry)
{
    if (!entry || !entry->is_object())
        return std::nullopt;
    const auto key = nonEmptyText(*entry, "key");
    if (!key)
        return std::nullopt;
    if (const auto camelot = nonEmptyText(*entry, "camelot"))
        return ProductCopy::mixInspectorKeyValue(*key, *camelot);
    return key;
}

// Integers and fractions both count as numbers and are converted to double; a number written as a
// string gives none. The range is not checked, so zero can come back, which `lengthValue` shows as
// "Unavailable".
std::optional<double> InspectorFactText::entryBpm(const std::optional<OrderedJson>& entry)
{
    if (!entry || !entry->is_object())
        return std::nullopt;
    const auto found = entry->find("bpm");
    if (found == entry->end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}
