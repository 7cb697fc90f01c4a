/*
 * Works out the wording, colour and size of a song's status badge and paints it. Nothing is
 * stored: every answer is derived from the chip's fields, with isEmpty() and failed() deciding
 * which branch applies. size() and paintProcessingChip() use the same label, font and margin
 * helpers, so a change to the chip's make-up has to reach both. Failure texts come from one table
 * searched by fault code.
 */
#include "widgets/tiles/processing_chip.h"

#include "generated/product_copy.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/tiles/ui_font.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QRectF>

namespace {

// One row per known fault: `fault` is the code to match, `label` goes on the chip and
// `accessibility` is the full sentence for assistive tools.
struct FaultCopy {
    const char* fault;
    const char* label;
    const char* accessibility;
};

constexpr FaultCopy kFailures[] = {
    {"disk_full", "Disk full", "Song couldn't be prepared because this computer's disk is full"},
    {"out_of_memory", "Out of memory", "Song couldn't be prepared because this computer ran out of memory"},
    {"runtime_broken", "Install problem", "Song couldn't be prepared because part of Quorbel didn't load"},
    {"model_unavailable", "Download failed",
     "Song couldn't be prepared because Quorbel couldn't download a file it needs"},
    {"placement_mismatch", "Restart needed", "Song couldn't be prepared because Quorbel picked hardware it can't use"},
    {"path_too_long", "Can't save files", "Song couldn't be prepared because Windows can't save its files"},
};

// Null for no failure and for a code that isn't in the table; callers then fall back to a general
// text. The pointer leads into the constant table and stays valid.
const FaultCopy* faultCopy(const std::optional<ClipProcessingFailure>& failure)
{
    if (!failure)
        return nullptr;
    for (const FaultCopy& copy : kFailures) {
        if (failure->fault == QLatin1String(copy.fault))
            return &copy;
    }
    return nullptr;
}

constexpr qreal kCornerRadius = 8;
constexpr qreal kVerticalMargin = 2;

qreal iconSide(bool compact) { return compact ? 10 : 12; }
qreal gap(bool compact) { return compact ? 2 : 4; }
qreal sideMargin(bool compact) { return compact ? 4 : 6; }

QFont labelFont()
{
    return uiFont(10, 600);
}

}  // namespace

bool ProcessingChip::isEmpty() const
{
    // Any status other than "ready" and "failed" thus shows as preparing, even one this code
    // doesn't know.
    return !status || *status == QStringLiteral("ready");
}

bool ProcessingChip::failed() const
{
    // An absent status compares unequal to the text, so this is false without a separate check.
    return status == QStringLiteral("failed");
}

QRgb ProcessingChip::color() const
{
    return failed() ? kFailedColor : kPreparingColor;
}

QString ProcessingChip::label() const
{
    if (isEmpty())
        return {};
    if (failed()) {
        const FaultCopy* copy = faultCopy(failure);
        return copy ? QString::fromUtf8(copy->label) : QStringLiteral("Couldn't prepare");
    }
    // The numbered text needs the phase, position and total together. The optionals are tested for
    // presence, so a position of 0 still counts as given.
    if (compact || !phase || !position || !total)
        return QStringLiteral("Getting ready");
    const QString index = QString::number(*position);
    const QString of = QString::number(*total);
    if (*phase == QStringLiteral("separating"))
        return ProductCopy::libraryPreparationPhaseSeparatingShort(index, of);
    if (*phase == QStringLiteral("transcribing"))
        return ProductCopy::libraryPreparationPhaseTranscribingShort(index, of);
    if (*phase == QStringLiteral("finishing"))
        return ProductCopy::libraryPreparationPhaseFinishingShort(index, of);
    // An unknown phase still shows its position and total.
    return ProductCopy::libraryPreparationPhaseOtherShort(index, of);
}

QString ProcessingChip::accessibilityLabel() const
{
    if (isEmpty())
        return {};
    if (failed()) {
        const FaultCopy* copy = faultCopy(failure);
        return copy ? QString::fromUtf8(copy->accessibility) : QStringLiteral("Song couldn't be prepared");
    }
    const QString shown = label();
    // This compares with the very text label() returns, so the two literals must change together
    // or the longer sentence is no longer chosen.
    return shown == QStringLiteral("Getting ready") ? QStringLiteral("Song is getting ready") : shown;
}

QString ProcessingChip::accessibilityHint() const
{
    if (!failed() || !failure || !failure->remedy)
        return {};
    return *failure->remedy;
}

QSizeF ProcessingChip::size() const
{
    if (isEmpty())
        return {};
    const QFontMetricsF metrics(labelFont());
    // With a label 60 wide, the compact form is 10 + 2 + 60 + 2 * 4 = 80 wide and the full form 12
    // + 4 + 60 + 2 * 6 = 88.
    const qreal content = iconSide(compact) + gap(compact) + metrics.horizontalAdvance(label());
    const qreal height = std::max(iconSide(compact), metrics.height()) + 2 * kVerticalMargin;
    return {content + 2 * sideMargin(compact), height};
}

void paintProcessingChip(QPainter& painter, const QRectF& rect, const ProcessingChip& chip)
{
    if (chip.isEmpty() || rect.isEmpty())
        return;
    const QColor color = QColor::fromRgba(chip.color());
    const QSizeF natural = chip.size();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The height is the natural one whatever the height of `rect`; only the width gives way.
    QRectF box(rect.topLeft(), QSizeF(std::min(rect.width(), natural.width()), natural.height()));
    if (chip.compact && rect.width() < natural.width()) {
        // The compact form shrinks as a whole instead of cutting its label.
        const qreal scale = rect.width() / natural.width();
        // Moving to the corner, scaling and moving back keeps the chip's top left in place. A chip
        // 80 wide in a `rect` of 40 is drawn at its natural size under scale 0.5, so its label
        // isn't cut.
        painter.translate(rect.topLeft());
        painter.scale(scale, scale);
        painter.translate(-rect.topLeft());
        box = QRectF(rect.topLeft(), natural);
    }
    QColor fill = color;
    fill.setAlphaF(0.22);
    QColor border = color;
    border.setAlphaF(0.7);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The 1 px border is centred on its outline, so half a pixel of inset keeps it inside the box.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);

    const bool compact = chip.compact;
    const qreal side = iconSide(compact);
    const QRectF iconBox(box.left() + sideMargin(compact), box.center().y() - side / 2, side, side);
    themeIcon(chip.failed() ? ThemeIcon::error : ThemeIcon::hourglass, color).paint(&painter, iconBox.toAlignedRect());
    const qreal textLeft = iconBox.right() + gap(compact);
    // The label gets what the icon, gap and margins leave. In a narrowed full form that is less
    // than the label's width, and the elision below cuts it.
    const QRectF textBox(textLeft, box.top(), box.right() - sideMargin(compact) - textLeft, box.height());
    const QFont font = labelFont();
    painter.setFont(font);
    painter.setPen(color);
    const QString text = QFontMetricsF(font).elidedText(chip.label(), Qt::ElideRight, textBox.width());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}
