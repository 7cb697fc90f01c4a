#pragma once

#include "utils/json_value.h"

#include <QString>

#include <chrono>
#include <optional>

// One request of the timeline's edit gestures: the action, its named fields
// in wire order, whether the link appends the next `gesture_seq`, and how
// long it may wait for the reply.
struct RollEditRequest {
    static constexpr std::chrono::milliseconds kLinkDefaultTimeout{10'000};
    static constexpr std::chrono::milliseconds kLongTimeout{120'000};

    QString action;
    JsonValue fields = JsonValue::emptyObject();
    bool withGestureSeq = false;
    std::chrono::milliseconds timeout = kLinkDefaultTimeout;

    // The whole frame: "action", the fields, then "gesture_seq" when given one.
    [[nodiscard]] OrderedJson frame(std::optional<int> gestureSeq = std::nullopt) const;
};

// The vocal run an extend or dismiss names; `start` is the run's first downbeat.
struct VocalRectArgs {
    QString clipId;
    QString lane;
    double startDownbeat = 0;
    double endDownbeat = 0;
    // Both are sent, or neither.
    std::optional<QString> segrefId;
    std::optional<qint64> lineIndex;
};

namespace RollEditRequests {

[[nodiscard]] RollEditRequest extendVocalRect(const VocalRectArgs& args);
[[nodiscard]] RollEditRequest dismissVocalRect(const VocalRectArgs& args);
[[nodiscard]] RollEditRequest advanceMashupVocal(const QString& lane, const std::optional<QString>& segrefId,
                                                 std::optional<qint64> compsegIndex);
[[nodiscard]] RollEditRequest undoLastEdit();
[[nodiscard]] RollEditRequest switchToSecondaryMain(qint64 compsegIndex, qint64 secondaryIndex);
[[nodiscard]] RollEditRequest getMixContent();

}  // namespace RollEditRequests
