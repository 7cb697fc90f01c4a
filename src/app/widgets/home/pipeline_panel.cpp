/*
 * Builds a rounded card whose header button passes presses to the owner's callback and whose
 * content is shown or hidden by setExpanded. A press changes nothing on the card by itself: the
 * owner has to answer it with setExpanded, which moves the content, the chevron and the accessible
 * description together. The summary line stays out of the header until setSummary brings some
 * text.
 */
#include "widgets/home/pipeline_panel.h"

#include "constants/palette.h"
#include "widgets/home/layout_button.h"
#include "widgets/home/round_dot.h"
#include "widgets/theme/rounded_surface.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include "widgets/theme/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kPanelPadding = 16;
constexpr qreal kPanelRadius = 12;
constexpr int kBadgePx = 8;
constexpr int kPanelIconPx = 20;
constexpr int kPanelChevronPx = 20;

}  // namespace

// `child` must not be null, as it is reparented and hidden here without a check. The summary label
// and the chevron are created in the body, so nothing before those lines may use them.
PipelinePanel::PipelinePanel(const QString& id, const QString& title, ThemeIcon icon, QWidget* child,
                             std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent)
    , _onToggle(std::move(onToggle))
    , _header(new LayoutButton(kHeaderPrefix + id, this))
    , _child(child)
{
    setObjectName(kKeyPrefix + id);
    auto* column = new QVBoxLayout(this);
    // The 8 px above and below add to the header row's own 8 px, so the face sits 16 px from the
    // top edge, the same as the side padding.
    column->setContentsMargins(kPanelPadding, kPanelPadding / 2, kPanelPadding, kPanelPadding / 2);
    column->setSpacing(kPanelPadding / 2);

    _header->setAccessibleName(title);
    auto* row = new QHBoxLayout(_header);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(10);
    QWidget* badge = roundDot(Palette::kSecondaryText, kBadgePx, _header);
    badge->setObjectName(kBadgePrefix + id);
    row->addWidget(badge, 0, Qt::AlignVCenter);
    row->addWidget(new ThemeIconView(icon, ThemeRoles::accentOnDark().rgba(), kPanelIconPx, _header), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    QLabel* titleLabel = wrappedLabel({}, title, TypeScale::kBodyPx, _header);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    titles->addWidget(titleLabel);
    _summary = wrappedLabel(kSummaryPrefix + id, {}, TypeScale::kCaptionPx, _header);
    ThemeRoles::makeCaption(_summary);
    _summary->hide();
    titles->addWidget(_summary);
    row->addLayout(titles, 1);
    _chevron = new ThemeIconView(ThemeIcon::chevronDown, Palette::kSecondaryText, kPanelChevronPx, _header);
    row->addWidget(_chevron, 0, Qt::AlignVCenter);
    // Comes after the last part of the face is added, so that a press on the title or an icon
    // counts as a press on the header.
    _header->finishFace();
    connect(_header, &QPushButton::clicked, this, [this] {
        if (_onToggle)
            _onToggle();
    });
    column->addWidget(_header);

    _child->setParent(this);
    column->addWidget(_child);
    // Comes last because it uses the child, the chevron and the header, which must all exist by
    // now.
    setExpanded(false);
}

void PipelinePanel::setSummary(const QString& summary)
{
    if (summary == _summary->text())
        return;
    _summary->setText(summary);
    _summary->setVisible(!summary.isEmpty());
    // The header takes its size from its face, so the column must ask for it again when the
    // summary appears, goes or wraps differently.
    _header->updateGeometry();
}

void PipelinePanel::setExpanded(bool expanded)
{
    _child->setVisible(expanded);
    _chevron->setIcon(expanded ? ThemeIcon::chevronUp : ThemeIcon::chevronDown);
    _header->setAccessibleDescription(expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
}

void PipelinePanel::paintEvent(QPaintEvent*)
{
    paintRoundedSurface(this, Palette::kSurface, kPanelRadius);
}
