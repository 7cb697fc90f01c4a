/*
 * Lays out one alternative as a header line, a preview of up to two lines and, where given, the
 * reason it is disabled. The constructor builds everything once from the item, so a changed item
 * needs a new row. Whether the row can be chosen decides the cursor, the dimming and whether
 * `activate` does anything. The row handles no mouse presses itself; the reject and restore
 * buttons work independently of `activate`.
 */
#include "widgets/alternatives/alternative_row.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "widgets/alternatives/elided_text.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/type_scale.h"

#include <QColor>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 10;
constexpr int kCornerRadius = 8;
constexpr int kIconSize = 16;

// Fixes the format so that text containing markup is shown literally; a QLabel would otherwise
// detect rich text by itself.
QLabel* plainText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QColor withAlpha(QRgb rgb, double alpha)
{
    QColor color(rgb);
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

QString AlternativeRow::keyFor(qint64 rank)
{
    return QStringLiteral("alternative_row_") + QString::number(rank);
}

AlternativeRow::AlternativeRow(AlternativeItem item, std::function<void(const AlternativeItem&)> onUse, QWidget* parent)
    : QFrame(parent)
    , _item(std::move(item))
    , _onUse(std::move(onUse))
{
    // The member is read from here on, because the `item` parameter has been moved from.
    const QString key = keyFor(_item.rank);
    setObjectName(key);
    setAccessibleName(_item.title + QStringLiteral(", ") + _item.previewLabel);
    if (canBeChosen())
        setCursor(Qt::PointingHandCursor);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(4);

    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    // Ranks count from zero in the object names and from one on screen: rank 0 gets the key
    // "alternative_row_0" and is shown with the number 1.
    QLabel* rank = plainText(ProductCopy::alternativesPanelRank(QString::number(_item.rank + 1)), this);
    rank->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    first->addWidget(rank);
    auto* title = new ElidedText(_item.title, 1, this);
    title->setObjectName(key + QStringLiteral("_title"));
    QFont titleFont = TypeScale::appFont();
    titleFont.setBold(_item.highlighted);
    title->setFont(titleFont);
    first->addWidget(title, 1);
    // Two decimals, so 0.876 shows as 0.88.
    QLabel* score = plainText(QString::number(_item.score, 'f', 2), this);
    score->setObjectName(key + QStringLiteral("_score"));
    score->setFont(TypeScale::appFont(TypeScale::kSmallPx));
    score->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; padding: 1px 6px; }")
                             .arg(QColor(Palette::kDivider).name()));
    first->addWidget(score);
    // One button at most: Restore for a rejected row, Reject for any other, and none when the
    // matching callback is empty. Because of this test the click handlers can call their action
    // unchecked.
    if (_item.rejected && _item.onRestore) {
        auto* restore = new QPushButton(QStringLiteral("Restore"), this);
        restore->setObjectName(key + QStringLiteral("_restore"));
        restore->setFlat(true);
        restore->setCursor(Qt::PointingHandCursor);
        connect(restore, &QPushButton::clicked, this, [action = _item.onRestore] { action(); });
        first->addWidget(restore);
    } else if (!_item.rejected && _item.onReject) {
        auto* reject = new QPushButton(this);
        reject->setObjectName(key + QStringLiteral("_reject"));
        reject->setIcon(themeIcon(ThemeIcon::close, QColor(Palette::kSecondaryText)));
        reject->setIconSize(QSize(kIconSize, kIconSize));
        reject->setToolTip(QStringLiteral("Reject"));
        reject->setAccessibleName(QStringLiteral("Reject"));
        reject->setFlat(true);
        reject->setCursor(Qt::PointingHandCursor);
        connect(reject, &QPushButton::clicked, this, [action = _item.onReject] { action(); });
        first->addWidget(reject);
    }
    column->addLayout(first);

    auto* preview = new ElidedText(_item.previewLabel, 2, this);
    preview->setObjectName(key + QStringLiteral("_preview"));
    preview->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    preview->setColor(QColor(Palette::kSecondaryText));
    column->addWidget(preview);

    // A row disabled without a reason is still dimmed, but gets no line of explanation.
    if (_item.disabled && _item.disabledReason) {
        QLabel* reason = plainText(*_item.disabledReason, this);
        reason->setObjectName(key + QStringLiteral("_disabled_reason"));
        QFont font = TypeScale::appFont(TypeScale::kSmallPx);
        font.setItalic(true);
        reason->setFont(font);
        reason->setWordWrap(true);
        column->addWidget(reason);
    }

    // The effect changes only the painting, so the Restore button of a rejected row can still be
    // clicked while it looks dimmed.
    if (!canBeChosen()) {
        auto* dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(kDimmedOpacity);
        setGraphicsEffect(dim);
    }
}

void AlternativeRow::activate()
{
    if (canBeChosen() && _onUse)
        _onUse(_item);
}

void AlternativeRow::paintEvent(QPaintEvent*)
{
    if (!_item.highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the 1 px border onto whole pixels: in a row 300 px wide the
    // outline runs from 0.5 to 299.5, and the stroke fills 0 to 1 and 299 to 300.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    painter.fillPath(path, withAlpha(Palette::kAccent, kHighlightFillAlpha));
    painter.setPen(QPen(withAlpha(Palette::kAccent, kHighlightBorderAlpha), 1));
    painter.drawPath(path);
}
