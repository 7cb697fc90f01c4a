/*
 * Appends styled labels, fact rows, buttons and dividers to a vertical layout in the order of the
 * calls. The widgets are made without a parent and get one from the layout, so the layout should
 * belong to a widget. Most methods return what they added, so the caller can adjust it later.
 */
#include "widgets/inspector/inspector_column.h"

#include "constants/palette.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kButtonPadding = 24;  // on either side together, so a filled label never touches its edges

}  // namespace

// The format is set before the text, so markup in the text is shown literally. Wrapping lets long
// text grow downwards instead of widening the column.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    return label;
}

InspectorColumn::InspectorColumn(QVBoxLayout* layout)
    : _layout(layout)
{
}

void InspectorColumn::add(QWidget* widget)
{
    _layout->addWidget(widget);
}

QLabel* InspectorColumn::text(const QString& text, QRgb color, const QString& key)
{
    QLabel* label = plainLabel(text);
    ThemeRoles::setTextColor(label, color);
    // Without a key the object name stays unset.
    if (!key.isEmpty())
        label->setObjectName(key);
    add(label);
    return label;
}

QLabel* InspectorColumn::note(const QString& text, const QString& key)
{
    QLabel* label = this->text(text, Palette::kSecondaryText, key);
    // The caption style goes on after the label has its text and colour.
    ThemeRoles::makeCaption(label);
    return label;
}

QLabel* InspectorColumn::heading(const QString& text, const QString& key)
{
    QLabel* label = this->text(text, ThemeColors::kPrimaryText, key);
    QFont font = TypeScale::appFont();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// Builds a two-part row with a fixed label column, so the values of successive facts line up.
QWidget* InspectorColumn::fact(const QString& label, const QString& value)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(8);
    QLabel* name = plainLabel(label, row);
    name->setFixedWidth(kFactLabelWidth);
    // Keeps the label level with the first line of a value that wraps over several.
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ThemeRoles::setTextColor(name, Palette::kSecondaryText);
    QLabel* shown = plainLabel(value, row);
    ThemeRoles::setTextColor(shown, ThemeColors::kPrimaryText);
    line->addWidget(name);
    line->addWidget(shown, 1);
    // Lets the row be read as one phrase, such as "Length, 3:20".
    row->setAccessibleName(label + QStringLiteral(", ") + value);
    add(row);
    return row;
}

QPushButton* InspectorColumn::button(const QString& text, const QString& key, bool enabled, bool filled)
{
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    button->setEnabled(enabled);
    if (filled) {
        ThemeRoles::makeFilledButton(button);
        // Measured after the style is applied, since styling can change the hint. A hint of 80
        // gives a minimum of 104.
        button->setMinimumWidth(button->sizeHint().width() + kButtonPadding);
    } else {
        ThemeRoles::makeTextButton(button, Palette::kAccent);
    }
    // Added directly and not through add, because the left alignment keeps the button from
    // stretching across the column.
    _layout->addWidget(button, 0, Qt::AlignLeft);
    return button;
}

void InspectorColumn::divider()
{
    // A plain widget has no height of its own, so the 1 px line needs a fixed one.
    auto* line = new QWidget;
    line->setFixedHeight(1);
    ThemeRoles::setBackground(line, Palette::kDivider);
    add(line);
}
