/*
 * Shows which playlists feed the live mix, which of them can be added, and which pools are being
 * rebuilt. The constructor lays out fixed containers, and `setInputs` refills a container when its
 * list differs from the one last shown. A click on an add chip or on the manage button goes out
 * through the actions; the chips themselves change when new inputs arrive.
 */
#include "widgets/home/home_live_pool_body.h"

#include "constants/palette.h"
#include "widgets/chip_flow_layout.h"
#include "widgets/discard_later.h"
#include "widgets/home/home_dashboard_page_inputs.h"
#include "widgets/mix/pool_rebuild_marker.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include "widgets/theme/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kChipGap = 6;
constexpr int kMarkerPx = 16;
constexpr int kPoolSpacing = 8;

QLabel* nameChip(const QString& name, QWidget* parent)
{
    auto* chip = new QLabel(name, parent);
    chip->setObjectName(HomeLivePoolBody::kNameChipPrefix + name);
    // QLabel would otherwise guess the format, and a playlist named like "<b>Mix</b>" would be
    // drawn as markup.
    chip->setTextFormat(Qt::PlainText);
    chip->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    // The palette holds packed colour numbers, so they go through QColor to get the #rrggbb text a
    // style sheet takes.
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 3px 10px; }")
                            .arg(QColor::fromRgba(Palette::kBackground).name(),
                                 QColor::fromRgba(ThemeColors::kPrimaryText).name()));
    return chip;
}

}  // namespace

HomeLivePoolBody::HomeLivePoolBody(Actions actions, QWidget* parent)
    : QWidget(parent)
    , _actions(std::move(actions))
    , _rebuilding(new QWidget(this))
    , _names(new QWidget(this))
    , _empty(wrappedLabel(QStringLiteral("home-live-pool-empty"),
                          QStringLiteral("No playlists chosen. This mix draws from all songs that can play in mixes."),
                          TypeScale::kBodyPx, this))
    , _addLabel(wrappedLabel(QStringLiteral("home-live-pool-inline-add-label"), QStringLiteral("Add to this mix"),
                             TypeScale::kCaptionPx, this))
    , _addable(new QWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPoolSpacing);

    _rebuilding->setObjectName(QStringLiteral("home-live-pool-rebuilding"));
    auto* rebuildColumn = new QVBoxLayout(_rebuilding);
    rebuildColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_rebuilding);

    _names->setObjectName(QStringLiteral("home-live-pool-names"));
    // The layout installs itself on the widget it is given, which is why the pointer isn't kept;
    // `showPoolNames` reaches it through `_names->layout()`. The same goes for `_addable` below.
    new ChipFlowLayout(_names, kChipGap);
    column->addWidget(_names);
    column->addWidget(_empty);

    ThemeRoles::setTextColor(_addLabel, Palette::kSecondaryText);
    column->addWidget(_addLabel);
    _addable->setObjectName(QStringLiteral("home-live-pool-inline-add"));
    new ChipFlowLayout(_addable, kChipGap);
    column->addWidget(_addable);

    auto* manage = new QPushButton(themeIcon(ThemeIcon::playlistAdd, QColor::fromRgba(ThemeColors::kPrimaryText)),
                                   QStringLiteral("Manage playlists"), this);
    manage->setObjectName(QStringLiteral("home-add-playlists-live"));
    ThemeRoles::makeFilledButton(manage);
    connect(manage, &QPushButton::clicked, this, [this] {
        if (_actions.onOpenLibrary)
            _actions.onOpenLibrary();
    });
    column->addWidget(manage);
    QLabel* nextPart = wrappedLabel(QStringLiteral("home-live-pool-next-admission-note"),
                                    QStringLiteral("New songs can start playing from the next part."),
                                    TypeScale::kCaptionPx, this);
    ThemeRoles::makeCaption(nextPart);
    column->addWidget(nextPart);
}

void HomeLivePoolBody::setInputs(const HomeDashboardPageInputs& inputs)
{
    // The remembered lists start out empty and would equal an empty first input. `_built` forces
    // the first pass through all three parts, so that their visibility gets set even when there is
    // nothing to list.
    if (!_built || inputs.poolRebuildLabels != _shownRebuildLabels)
        showRebuildLabels(inputs.poolRebuildLabels);
    if (!_built || inputs.livePoolNames != _shownNames)
        showPoolNames(inputs.livePoolNames);
    if (!_built || inputs.addablePlaylistNames != _shownAddable)
        showAddableNames(inputs.addablePlaylistNames);
    _built = true;
}

void HomeLivePoolBody::showRebuildLabels(const QStringList& labels)
{
    _shownRebuildLabels = labels;
    // Must come before the loop, because the new rows get the same parent and would be discarded
    // along with the old ones.
    discardChildrenLater(_rebuilding);
    for (const QString& label : labels) {
        auto* row = new QWidget(_rebuilding);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new PoolRebuildMarker(kMarkerPx, QStringLiteral("home-live-pool-rebuild-marker"), row));
        // The stretch of 1 gives the text the spare width, while the marker keeps its own size.
        line->addWidget(wrappedLabel({}, label, TypeScale::kBodyPx, row), 1);
        _rebuilding->layout()->addWidget(row);
    }
    // A hidden widget takes no room or spacing in the column, so the part leaves no gap when
    // nothing is being rebuilt.
    _rebuilding->setVisible(!labels.isEmpty());
}

void HomeLivePoolBody::showPoolNames(const QStringList& names)
{
    _shownNames = names;
    discardChildrenLater(_names);
    for (const QString& name : names)
        _names->layout()->addWidget(nameChip(name, _names));
    _names->setVisible(!names.isEmpty());
    // The reverse of the line above: either the chips or the hint that the mix draws from all
    // songs is visible, not both.
    _empty->setVisible(names.isEmpty());
}

void HomeLivePoolBody::showAddableNames(const QStringList& names)
{
    _shownAddable = names;
    discardChildrenLater(_addable);
    for (const QString& name : names) {
        // A button reads "&" as a shortcut mark; a playlist's name is shown as typed.
        QString label = name;
        // "R&B" becomes "R&&B", which the button draws as "R&B". The change is made on a copy,
        // since the object name and the callback below need the name as stored.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* chip = new QPushButton(themeIcon(ThemeIcon::add, ThemeRoles::accentOnDark()), label, _addable);
        chip->setObjectName(kAddChipPrefix + name);
        ThemeRoles::makeOutlinedButton(chip, Palette::kAccent);
        // The name is captured by value because the loop's reference is gone by the time of the
        // click.
        connect(chip, &QPushButton::clicked, this, [this, name] {
            if (_actions.onAddToLiveMix)
                _actions.onAddToLiveMix(name);
        });
        _addable->layout()->addWidget(chip);
    }
    // Label and chips go together; once the lanes hold every playlist, no heading is left standing
    // over an empty row.
    _addLabel->setVisible(!names.isEmpty());
    _addable->setVisible(!names.isEmpty());
}
