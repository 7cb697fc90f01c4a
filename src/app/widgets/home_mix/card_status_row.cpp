/*
 * Lays out a dot, a wrapping sentence that takes the spare width, and trailing controls after it.
 * setLine changes the colour and the sentence together, and the row keeps its own copy of the
 * colour so that it can be read back without asking the dot.
 */
#include "widgets/home_mix/card_status_row.h"

#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// The round dot at the start of a status line.
class Dot final : public QWidget {
public:
    explicit Dot(QWidget* parent) : QWidget(parent) { setFixedSize(CardStatusRow::kDotPx, CardStatusRow::kDotPx); }
    void setColor(QRgb color)
    {
        _color = color;
        // Storing the colour draws nothing; this schedules the repaint that shows it.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(_color));
        painter.drawEllipse(rect());
    }

private:
    QRgb _color = 0;
};

}  // namespace

CardStatusRow::CardStatusRow(const QString& key, QWidget* parent)
    : QWidget(parent)
    , _dot(new Dot(this))
    , _sentence(new QLabel(this))
    , _row(new QHBoxLayout(this))
{
    setObjectName(key);
    _row->setContentsMargins(0, 2, 0, 2);
    _row->setSpacing(10);
    _sentence->setTextFormat(Qt::PlainText);
    _sentence->setWordWrap(true);
    ThemeRoles::setTextColor(_sentence, ThemeColors::kPrimaryText);
    _row->addWidget(_dot, 0, Qt::AlignVCenter);
    _row->addWidget(_sentence, 1, Qt::AlignVCenter);
}

void CardStatusRow::setLine(QRgb color, const QString& sentence)
{
    _color = color;
    // The dot's type is local to this file, so the header holds it as a plain QWidget. The cast is
    // valid because the constructor creates it as a Dot and nothing replaces it.
    static_cast<Dot*>(_dot)->setColor(color);
    _sentence->setText(sentence);
    setAccessibleName(sentence);
}

void CardStatusRow::addTrailing(QWidget* view)
{
    view->setParent(this);
    // A stretch of 0 leaves the spare width to the sentence; a second view would go to the right
    // of the first.
    _row->addWidget(view, 0, Qt::AlignVCenter | Qt::AlignRight);
}

QString CardStatusRow::sentence() const
{
    return _sentence->text();
}
