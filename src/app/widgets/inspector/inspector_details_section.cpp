/*
 * Builds a collapsible widget: a text button with a chevron above a body that callers fill through
 * `body()`. A click flips the section's own flag, copies it to a flag shared by the whole process,
 * redraws and then emits `toggled`. A section reads the shared flag once, in its constructor, so
 * sections already on screen don't follow later changes.
 */
#include "widgets/inspector/inspector_details_section.h"

#include "constants/palette.h"
#include "widgets/inspector/inspector_column.h"
#include "widgets/shown_in_layout.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Kept in memory only, so the first section of a run starts closed unless `setRememberedExpanded`
// came first.
bool gExpanded = false;

}  // namespace

bool InspectorDetailsSection::rememberedExpanded()
{
    return gExpanded;
}

void InspectorDetailsSection::setRememberedExpanded(bool expanded)
{
    gExpanded = expanded;
}

InspectorDetailsSection::InspectorDetailsSection(QWidget* parent)
    : QWidget(parent)
    , _expanded(gExpanded)
    , _toggle(new QPushButton(QStringLiteral("Details"), this))
    , _body(new QWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _toggle->setObjectName(kToggleKey);
    ThemeRoles::makeTextButton(_toggle, Palette::kSecondaryText);
    _toggle->setLayoutDirection(Qt::RightToLeft);  // the chevron after the label
    connect(_toggle, &QPushButton::clicked, this, &InspectorDetailsSection::toggle);
    column->addWidget(_toggle, 0, Qt::AlignLeft | Qt::AlignAbsolute);

    _body->setObjectName(kBodyKey);
    auto* bodyLayout = new QVBoxLayout(_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(2);
    _column = std::make_unique<InspectorColumn>(bodyLayout);
    column->addWidget(_body);
    refresh();
}

// Defined here because destroying the `unique_ptr` needs the full InspectorColumn type, which the
// header only declares.
InspectorDetailsSection::~InspectorDetailsSection() = default;

void InspectorDetailsSection::toggle()
{
    _expanded = !_expanded;
    gExpanded = _expanded;
    refresh();
    // Emitted last, so listeners find the chevron and the body already in the new state.
    emit toggled(_expanded);
}

void InspectorDetailsSection::refresh()
{
    _toggle->setIcon(themeIcon(_expanded ? ThemeIcon::chevronUp : ThemeIcon::chevronDown,
                               QColor::fromRgba(Palette::kSecondaryText)));
    setShownInLayout(_body, _expanded);
}
