/*
 * Lays a warning icon beside a wrapping caption and starts out hidden. A subclass hands
 * showAdvisory each new optional text, which both fills the label and decides whether the row is
 * shown.
 */
#include "widgets/mix/advisory_notice.h"

#include "constants/palette.h"
#include "widgets/shown_in_layout.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>

AdvisoryNotice::AdvisoryNotice(const QString& key, QWidget* parent)
    : QWidget(parent)
    , _label(new QLabel(this))
{
    setObjectName(key);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, kTopGapPx, 0, 0);
    row->setSpacing(6);
    row->addWidget(new ThemeIconView(ThemeIcon::warning, Palette::kWarning, kIconSizePx, this), 0, Qt::AlignTop);
    // Markup characters in an advisory appear as typed instead of being detected as rich text.
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    _label->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    ThemeRoles::setTextColor(_label, Palette::kWarning);
    row->addWidget(_label, 1);
    setShownInLayout(this, false);
}

void AdvisoryNotice::showAdvisory(const std::optional<QString>& text)
{
    // Without a text the label and accessible name keep their last values, merely hidden.
    if (text) {
        _label->setText(*text);
        setAccessibleName(*text);
    }
    setShownInLayout(this, text.has_value());
}
