/*
 * Reads one window state from a push and prints it as text. Apart from the flag that decides
 * whether there is a state at all, a field that cannot be read leaves its default and does not
 * reject the push.
 */
#include "models/engine/acs_window_state.h"

#include "utils/engine_excerpt.h"
#include "utils/json_object_reader.h"
#include "utils/text_form.h"

#include <simdjson.h>

std::optional<AcsWindowState> AcsWindowState::fromPush(simdjson::dom::object push)
{
    const JsonObjectReader reader(push);
    const std::optional<bool> degraded = reader.optionalBool("degraded");
    // Without this flag the report could not tell whether to add the window or remove it, so the
    // push yields nothing.
    if (!degraded)
        return std::nullopt;
    AcsWindowState state;
    state.degraded = *degraded;
    // Missing or empty names fall back to `kUnnamedContext`. Such windows therefore share one
    // entry in AcsWindowReport, where a later one replaces or removes an earlier one.
    if (const std::optional<QString> context = reader.optionalString("context"); context && !context->isEmpty())
        state.context = *context;
    state.cause = reader.optionalString("cause");
    state.window = reader.optionalString("window");
    state.seeded = reader.optionalBool("seeded");
    state.poolSize = reader.optionalInt("pool_size");
    state.windowTarget = reader.optionalInt("window_target");
    state.poolExhausted = reader.optionalBool("pool_exhausted");
    return state;
}

QString AcsWindowState::toString() const
{
    // The texts that came from the engine go through EngineExcerpt first; flags and numbers are
    // formatted directly.
    return QStringLiteral("AcsWindowState(") + EngineExcerpt::of(context) + QStringLiteral(", degraded: ") + TextForm::of(degraded)
        + QStringLiteral(", cause: ") + TextForm::of(EngineExcerpt::of(cause)) + QStringLiteral(", window: ")
        + TextForm::of(EngineExcerpt::of(window))
        + QStringLiteral(", seeded: ") + TextForm::of(seeded) + QStringLiteral(", poolSize: ") + TextForm::of(poolSize)
        + QStringLiteral(", windowTarget: ") + TextForm::of(windowTarget) + QStringLiteral(", poolExhausted: ")
        + TextForm::of(poolExhausted) + QStringLiteral(")");
}
