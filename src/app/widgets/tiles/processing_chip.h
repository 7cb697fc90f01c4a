#pragma once

#include "constants/palette.h"

#include "state/library/clip_processing_failure.h"

#include <QRgb>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

// The badge on a timeline segment whose song is still being prepared or
// whose preparation failed. A ready song, or one without a status, gets no
// chip at all.
struct ProcessingChip {
    static constexpr QRgb kFailedColor = Palette::kFailure;
    static constexpr QRgb kPreparingColor = Palette::kWarning;
    // Segments less high than this get the compact form.
    static constexpr double kCompactBelowHeight = 28;

    std::optional<QString> status;  // "ready", "failed" or another not-ready status
    bool compact = false;           // the small form, for segments under 28 px high
    std::optional<QString> phase;
    std::optional<qint64> position;
    std::optional<qint64> total;
    std::optional<ClipProcessingFailure> failure;

    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool failed() const;
    [[nodiscard]] QRgb color() const;
    [[nodiscard]] QString label() const;
    [[nodiscard]] QString accessibilityLabel() const;
    // The failure's remedy; empty for none.
    [[nodiscard]] QString accessibilityHint() const;

    // The chip's natural size; empty for an empty chip.
    [[nodiscard]] QSizeF size() const;
};

// Paints `chip` into `rect` (its natural size or narrower: the full form cuts
// its label with an ellipsis, the compact form shrinks as a whole).
void paintProcessingChip(QPainter& painter, const QRectF& rect, const ProcessingChip& chip);
