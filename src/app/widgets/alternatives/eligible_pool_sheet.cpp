/*
 * Turns a chain of pool stages into a scrollable page: title, headline, an optional box about
 * rebuilding, one row per stage and an optional error box with a retry button. New inputs replace
 * the stored ones and the whole page is built again, so no label is ever updated in place. The
 * build functions read the stored inputs, which therefore have to be set before rebuild() runs.
 * Missing counts are shown as unknown in a muted colour, apart from a count of zero.
 */
#include "widgets/alternatives/eligible_pool_sheet.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/pool/pool_stage.h"
#include "widgets/mix/pool_rebuild_marker.h"
#include "widgets/theme/type_scale.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kRebuildMarkerSize = 13;
const QChar kMinusSign(0x2212);

// Plain text format keeps markup in a label, note or error from being interpreted. An empty `key`
// leaves the label without an object name.
QLabel* plainText(const QString& text, const QString& key, QWidget* parent, int pixelSize = TypeScale::kBodyPx)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TypeScale::appFont(pixelSize));
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}

void tint(QLabel* label, QRgb color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(color));
    label->setPalette(palette);
}

void italic(QLabel* label)
{
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
}

QString laneTag(PoolLane lane)
{
    switch (lane) {
    case PoolLane::catalog:
        return QStringLiteral("All songs");
    case PoolLane::main:
        return QStringLiteral("Main songs");
    case PoolLane::vocal:
        return QStringLiteral("Vocals");
    }
    // Reached only by a value outside the listed lanes; the lane label is then empty.
    return QString();
}

QFrame* box(const QString& key, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(key);
    // The `#key` selector limits the border to this frame; a bare declaration would also be
    // inherited by the labels and buttons inside it.
    frame->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 8px; }")
                             .arg(key, QColor(Palette::kDivider).name()));
    return frame;
}

}  // namespace

EligiblePoolSheet::EligiblePoolSheet(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _outer(new QVBoxLayout(this))
{
    setObjectName(kKey);
    _outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void EligiblePoolSheet::setInputs(Inputs inputs)
{
    _inputs = std::move(inputs);
    rebuild();
}

// An excluded stage with a count of 12 gives "−12", other kinds give "12". Zero is a count too, so
// an excluded stage with none removed reads "−0".
QString EligiblePoolSheet::valueText(const PoolStage& stage)
{
    if (!stage.count())
        return QStringLiteral("Unknown");
    const QString count = QString::number(*stage.count());
    return stage.kind() == PoolStageKind::excluded ? kMinusSign + count : count;
}

QString EligiblePoolSheet::stageKeyName(const PoolStage& stage)
{
    const QString name = poolStageIdText(stage.id());
    // Keeps what follows the last dot. Without a dot lastIndexOf() gives -1, so the cut starts at
    // 0 and the whole name stays.
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
}

void EligiblePoolSheet::rebuild()
{
    // The old page is hidden at once but deleted only from the event loop, because a rebuild may
    // come while its own retry button is still handling a click. Deleting it later also takes it
    // out of the outer layout.
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _content = scroll;
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);

    QLabel* title = plainText(kTitle, QStringLiteral("eligible_pool_title"), page, TypeScale::kTitlePx);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    // Empty and zero differ: zero still gets the counted headline in bold accent colour, while an
    // empty value gets the unknown headline in normal weight.
    const std::optional<qint64> eligibleNow = _inputs.chain.eligibleNow();
    QLabel* headline = plainText(eligibleNow ? ProductCopy::eligiblePoolHeadline(*eligibleNow) : kUnknownHeadline,
                                 QStringLiteral("eligible_pool_headline"), page);
    tint(headline, eligibleNow ? Palette::kAccent : Palette::kSecondaryText);
    QFont headlineFont = headline->font();
    headlineFont.setBold(eligibleNow.has_value());
    headline->setFont(headlineFont);
    column->addWidget(headline);

    QLabel* subtitle = plainText(QStringLiteral("Main songs and vocals are counted separately."),
                                 QStringLiteral("eligible_pool_lane_subtitle"), page, TypeScale::kCaptionPx);
    italic(subtitle);
    tint(subtitle, Palette::kSecondaryText);
    column->addWidget(subtitle);

    // This box has to come before the stage rows, since its text speaks of "the counts below".
    if (!_inputs.rebuildLabels.isEmpty())
        column->addWidget(buildRebuildingBox(page));
    for (const PoolStage& stage : _inputs.chain.stages())
        column->addWidget(buildStageRow(stage, page));
    if (_inputs.error)
        column->addWidget(buildErrorBox(page));
    column->addStretch(1);
    // The scroll area takes ownership of the page here, after its layout has been filled.
    scroll->setWidget(page);
    _outer->addWidget(scroll);
}

// Builds one row: the value in a narrow column on the left, and on the right the title with its
// lane tag, the explanation and the optional texts. The stage's short name goes into the object
// names, so two stages with the same short name would share them.
QWidget* EligiblePoolSheet::buildStageRow(const PoolStage& stage, QWidget* parent) const
{
    const QString name = stageKeyName(stage);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("eligible_pool_stage_") + name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(12);

    QLabel* value = plainText(valueText(stage), QStringLiteral("eligible_pool_value_") + name, row);
    value->setWordWrap(false);
    // The same fixed width in each row, together with the right alignment, lines the numbers up
    // under each other.
    value->setFixedWidth(kValueColumnWidth);
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    if (stage.count()) {
        QFont font = TypeScale::appFont(TypeScale::kTitlePx);
        font.setBold(true);
        value->setFont(font);
    } else {
        value->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
        italic(value);
        tint(value, Palette::kSecondaryText);
    }
    line->addWidget(value, 0, Qt::AlignTop);

    // This layout starts without a parent; adding it to `line` at the end hands it to the row, as
    // happens to `heading` within it.
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    QLabel* title = plainText(stage.label(), QString(), row);
    title->setWordWrap(false);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    heading->addWidget(title, 0, Qt::AlignBaseline);
    QLabel* lane = plainText(laneTag(stage.lane()), QStringLiteral("eligible_pool_lane_") + name, row, TypeScale::kSmallPx);
    lane->setWordWrap(false);
    tint(lane, Palette::kSecondaryText);
    heading->addWidget(lane, 0, Qt::AlignBaseline);
    heading->addStretch(1);
    text->addLayout(heading);
    QLabel* description = plainText(stage.explanation(), QString(), row, TypeScale::kCaptionPx);
    tint(description, Palette::kSecondaryText);
    text->addWidget(description);
    if (stage.note())
        text->addWidget(plainText(*stage.note(), QStringLiteral("eligible_pool_note_") + name, row, TypeScale::kCaptionPx));
    // A reason is shown only while the count is missing; a stage that has both shows the count
    // alone.
    if (!stage.count() && stage.unknownReason()) {
        QLabel* reason = plainText(*stage.unknownReason(), QStringLiteral("eligible_pool_unknown_reason_") + name, row,
                                   TypeScale::kCaptionPx);
        italic(reason);
        text->addWidget(reason);
    }
    line->addLayout(text, 1);
    return row;
}

// Shows one marker and text per rebuild label, then a single closing line that applies to all of
// them. Called only when there is at least one label.
QWidget* EligiblePoolSheet::buildRebuildingBox(QWidget* parent) const
{
    QFrame* frame = box(QStringLiteral("eligible_pool_rebuilding"), parent);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 8, 10, 8);
    for (const QString& label : _inputs.rebuildLabels) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(new PoolRebuildMarker(kRebuildMarkerSize, QString(), frame), 0, Qt::AlignVCenter);
        line->addWidget(plainText(label, QString(), frame, TypeScale::kCaptionPx), 1);
        column->addLayout(line);
    }
    QLabel* before = plainText(QStringLiteral("The counts below are from before the change."), QString(), frame,
                               TypeScale::kSmallPx);
    italic(before);
    column->addWidget(before);
    return frame;
}

// `_inputs.error` must hold a value, since it is dereferenced without a check; rebuild() tests it
// before calling.
QWidget* EligiblePoolSheet::buildErrorBox(QWidget* parent) const
{
    QFrame* frame = box(QStringLiteral("eligible_pool_load_error"), parent);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 8, 10, 8);
    column->addWidget(plainText(QStringLiteral("The host could not answer the live-pool question:"), QString(), frame));
    QLabel* error = plainText(*_inputs.error, QStringLiteral("eligible_pool_error_text"), frame, TypeScale::kCaptionPx);
    tint(error, Palette::kSecondaryText);
    column->addWidget(error);
    auto* retry = new QPushButton(QStringLiteral("Try again"), frame);
    retry->setObjectName(QStringLiteral("eligible_pool_retry"));
    // The button captures its own copy of the callback, so a click does not depend on `_inputs`,
    // which setInputs() may replace during the call. An empty callback makes the click do nothing.
    connect(retry, &QPushButton::clicked, this, [onRetry = _inputs.onRetry] {
        if (onRetry)
            onRetry();
    });
    column->addWidget(retry, 0, Qt::AlignLeft);
    return frame;
}
