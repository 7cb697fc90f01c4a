/*
 * Builds a row of an error icon and a label that is on screen only while it holds a sentence:
 * setText() stores the text and derives the visibility from it.
 */
#include "widgets/onboarding/onboarding_error_line.h"

#include "constants/palette.h"
#include "widgets/library/plain_label.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>

OnboardingErrorLine::OnboardingErrorLine(const QString& key, QWidget* parent)
    : QWidget(parent)
    , _label(plainLabel(QString(), QString(), this))
{
    setObjectName(key);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ThemeIconView(ThemeIcon::error, Palette::kErrorText, 18, this), 0, Qt::AlignTop);
    ThemeRoles::setTextColor(_label, Palette::kErrorText);
    row->addWidget(_label, 1);
    // The label starts empty, so the line starts hidden; an explicit hide() also keeps it hidden
    // when the parent is shown.
    hide();
}

QString OnboardingErrorLine::text() const
{
    return _label->text();
}

void OnboardingErrorLine::setText(const QString& text)
{
    _label->setText(text);
    setVisible(!text.isEmpty());
}
