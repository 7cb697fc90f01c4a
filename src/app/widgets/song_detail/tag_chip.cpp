/*
 * Builds one tag as a bordered pill, with a remove button only when a remove action is passed in.
 * The chip changes nothing itself: a click just runs the caller's action.
 */
#include "widgets/song_detail/tag_chip.h"

#include "constants/palette.h"
#include "widgets/library/plain_label.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TagChip::TagChip(const QString& tag, std::function<void()> remove, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("library_curation_tag_") + tag);
    // The TagChip selector keeps the border off the label and button inside.
    setStyleSheet(QStringLiteral("TagChip { border: 1px solid %1; border-radius: 12px; }").arg(QColor::fromRgba(Palette::kOutline).name()));
    auto* row = new QHBoxLayout(this);
    // The right margin shrinks from 10 to 4 when the remove button fills that end.
    row->setContentsMargins(10, 2, remove ? 4 : 10, 2);
    row->setSpacing(2);
    QLabel* text = plainLabel(tag, QString(), this);
    text->setWordWrap(false);
    row->addWidget(text);
    if (remove) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("library_curation_tag_remove_") + tag);
        button->setText(QStringLiteral("✕"));
        button->setToolTip(QStringLiteral("Remove tag"));
        button->setAutoRaise(true);
        ThemeRoles::setTextColor(button, Palette::kSecondaryText);
        connect(button, &QToolButton::clicked, this, std::move(remove));
        row->addWidget(button);
    }
}
