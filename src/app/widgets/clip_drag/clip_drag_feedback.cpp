/*
 * Shows the carried song as a small card beside the pointer. The card is a child of the window,
 * not a window of its own, and is positioned in that window's coordinates by followPointer, which
 * also makes it visible.
 */
#include "widgets/clip_drag/clip_drag_feedback.h"

#include "constants/palette.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shortens the text once, for the font the label has at this moment; a later font or width change
// would not shorten it again.
QLabel* elidedLine(const QString& text, int width, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, width));
    label->setToolTip(text);
    return label;
}

}  // namespace

ClipDragFeedback::ClipDragFeedback(const ClipDragData& data, QWidget* window)
    : QFrame(window)
{
    setObjectName(QStringLiteral("clip_drag_feedback"));
    // The card moves along with the pointer, so it must not catch the mouse events meant for the
    // widgets underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedWidth(kWidth);
    // The selector names this frame only; a bare rule would also put the border around the labels
    // inside.
    setStyleSheet(QStringLiteral("#clip_drag_feedback { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(QColor::fromRgba(Palette::kSurface).name(), QColor::fromRgba(Palette::kAccent).name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    auto* icon = new QLabel(QStringLiteral("⠿"), this);
    row->addWidget(icon);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    // The 20 is the row's left and right margins of 10 each; the further 24 is held back because
    // the icon shares the row.
    const int textWidth = kWidth - 20 - 24;
    QLabel* title = elidedLine(data.title, textWidth, this);
    title->setObjectName(QStringLiteral("clip_drag_feedback_title"));
    column->addWidget(title);
    if (!data.artist.isEmpty()) {
        QLabel* artist = elidedLine(data.artist, textWidth, this);
        artist->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(Palette::kSecondaryText).name()));
        column->addWidget(artist);
    }
    row->addLayout(column, 1);
    adjustSize();
}

void ClipDragFeedback::followPointer(const QPoint& globalPos)
{
    if (QWidget* window = parentWidget())
        move(window->mapFromGlobal(globalPos) + kOffset);
    // Raised at each move, so that siblings stacked higher since the last one do not cover the
    // card.
    raise();
    show();
}
