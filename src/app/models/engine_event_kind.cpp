/*
 * Maps event kinds to their log spellings and back by scanning one shared table, so the two
 * directions cannot disagree. A kind needs a row there to be written or read.
 */
#include "models/engine_event_kind.h"

#include <array>
#include <utility>

namespace {

// A ninth row needs the count raised too, or the table does not compile.
constexpr std::array<std::pair<EngineEventKind, const char*>, 8> kWireNames = {{
    {EngineEventKind::queuedDropFulfilled, "queued_drop_fulfilled"},
    {EngineEventKind::queuedDropSkipped, "queued_drop_skipped"},
    {EngineEventKind::queuedDropExpired, "queued_drop_expired"},
    {EngineEventKind::mashupVeto, "mashup_veto"},
    {EngineEventKind::mashupSaveOverride, "mashup_save_override"},
    {EngineEventKind::saveRecording, "save_recording"},
    {EngineEventKind::actionUnacked, "action_unacked"},
    {EngineEventKind::actionLate, "action_late"},
}};

}  // namespace

QString engineEventKindWireName(EngineEventKind kind)
{
    for (const auto& [member, wireName] : kWireNames) {
        if (member == kind)
            return QString::fromLatin1(wireName);
    }
    // A kind without a row gives a null string, not an error.
    return {};
}

std::optional<EngineEventKind> engineEventKindFromWire(const QString& wireName)
{
    for (const auto& [member, name] : kWireNames) {
        if (wireName == QLatin1String(name))
            return member;
    }
    return std::nullopt;
}
