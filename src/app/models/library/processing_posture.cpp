/*
 * Validates a posture reply strictly and builds a ProcessingPosture from it, throwing at the first
 * problem. The reply's status is checked before its contents, then the posture name, then the
 * flags, the models and the counts, so this order decides which error is reported. The helpers
 * separate members that must be present from those that may be absent but must be well-formed when
 * sent.
 */
#include "models/library/processing_posture.h"

#include "models/library/posture_wire_exception.h"
#include "utils/engine_excerpt.h"
#include "utils/json_object_reader.h"
#include "utils/json_type_names.h"

#include <QStringList>
#include <simdjson.h>

namespace {

// Puts the JSON type name before the excerpt, so a text "true" can be told from a bool in the
// error.
QString shown(simdjson::dom::element value)
{
    const std::string_view type = JsonTypeNames::of(value);
    return QString::fromLatin1(type.data(), qsizetype(type.size())) + QStringLiteral(": ") + EngineExcerpt::of(value);
}

QString keyText(std::string_view key)
{
    // The length is passed because a string_view need not end in a null character.
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

bool requiredBool(const JsonObjectReader& reader, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = reader.field(key);
    if (!value || !value->is_bool())
        throw PostureWireException(keyText(key) + QStringLiteral(" is missing or not a bool (got ")
                                   + (value ? shown(*value) : QStringLiteral("missing")) + QStringLiteral(")"));
    // The unchecked read is valid because the type was tested just above.
    return value->get_bool().value_unsafe();
}

std::optional<bool> optionalBool(const JsonObjectReader& reader, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = reader.field(key);
    if (!value)
        return std::nullopt;
    if (!value->is_bool())
        throw PostureWireException(keyText(key) + QStringLiteral(" was sent but is not a bool (got ") + shown(*value)
                                   + QStringLiteral(")"));
    return value->get_bool().value_unsafe();
}

// Absence gives none, but a sent value must be an integer of at least 0: 0 passes, -1 throws.
// `fromWire` also calls it for two counts whose results it drops, so a malformed one still fails
// the read.
std::optional<qint64> optionalCount(const JsonObjectReader& reader, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = reader.field(key);
    if (!value)
        return std::nullopt;
    const std::optional<qint64> count = reader.optionalInt(key);
    if (!count || *count < 0)
        throw PostureWireException(keyText(key) + QStringLiteral(" was sent but is not a non-negative integer (got ")
                                   + shown(*value) + QStringLiteral(")"));
    return count;
}

}  // namespace

ProcessingPosture ProcessingPosture::fromWire(simdjson::dom::object reply)
{
    const JsonObjectReader reader(reply);
    // A missing or non-text status compares unequal and is handled as a refusal.
    if (reader.optionalString("status") != QStringLiteral("success")) {
        QString reason = QStringLiteral("(no message)");
        // The first non-null member wins: with a null "message" and a "code" of "busy", the reason
        // is taken from "code". With none of them, the placeholder stays.
        for (const std::string_view key : {std::string_view("message"), std::string_view("code"), std::string_view("error")}) {
            const std::optional<simdjson::dom::element> value = reader.field(key);
            if (value && !value->is_null()) {
                reason = EngineExcerpt::of(*value);
                break;
            }
        }
        throw PostureWireException(QStringLiteral("the host refused the posture read: ") + reason);
    }
    static const QStringList kPostures{QStringLiteral("full"), QStringLiteral("fast_start"),
                                       QStringLiteral("pinned_main_only"), QStringLiteral("main_only_host")};
    ProcessingPosture posture;
    // A missing or non-text posture becomes empty, fails the list test and shares the error for
    // unknown names.
    posture.posture = reader.optionalString("posture").value_or(QString());
    if (!kPostures.contains(posture.posture)) {
        const std::optional<simdjson::dom::element> value = reader.field("posture");
        throw PostureWireException(QStringLiteral("posture is missing or unrecognised (got ")
                                   + (value ? EngineExcerpt::of(*value) : QStringLiteral("null"))
                                   + QStringLiteral(") — this client renders a different sentence per posture and has none for that"));
    }
    posture.pinMainOnly = requiredBool(reader, "pin_main_only");
    posture.fastStartLightIntake = requiredBool(reader, "fast_start_light_intake");
    posture.lightAdmissionActive = requiredBool(reader, "light_admission_active");
    posture.idleProcessingEnabled = optionalBool(reader, "idle_processing_enabled");
    posture.processAllAsap = optionalBool(reader, "process_all_asap");
    // The models may be left out, but once sent, an error inside them fails the whole posture.
    if (const std::optional<simdjson::dom::element> models = reader.field("processing_models"))
        posture.processingModels = ProcessingModels::fromWire(*models);
    (void)optionalCount(reader, "clips_on_gpu");
    (void)optionalCount(reader, "clips_on_cpu_fallback");
    posture.gpuRedoPending = optionalCount(reader, "gpu_redo_pending");
    return posture;
}
