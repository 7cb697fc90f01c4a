/*
 * Lays out the header card as a toggle row above a slot for the settings panel. A press of the row
 * only calls _onToggle; the look and the panel change when the owner calls setExpanded(), which
 * creates or deletes the panel and matches the gear, chevron and accessible description to the
 * state. setStatus() works independently of that and touches just the dot and the status line.
 */
#include "widgets/home/home_status_header.h"

#include "constants/palette.h"
#include "widgets/home/layout_button.h"
#include "widgets/home/round_dot.h"
#include "widgets/theme/rounded_surface.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderPadding = 16;
constexpr qreal kHeaderRadius = 12;
constexpr int kStatusDotPx = 12;
constexpr int kHeaderIconPx = 22;

QRgb statusColor(const QString& connectionStatus)
{
    if (connectionStatus == QStringLiteral("connected"))
        return Palette::kSuccess;
    if (connectionStatus == QStringLiteral("reconnecting"))
        return Palette::kWarning;
    // Any other word, an empty one included, counts as not connected, in line with
    // homeStatusLine().
    return Palette::kFailure;
}

}  // namespace

HomeStatusHeader::HomeStatusHeader(SettingsServices settings, SettingsPanel::Save onSave, std::function<void()> onToggle,
                                   QWidget* parent)
    : QWidget(parent)
    , _settings(std::move(settings))
    , _onSave(std::move(onSave))
    , _onToggle(std::move(onToggle))
    , _toggle(new LayoutButton(kToggleKey, this))
    , _panelSlot(new QWidget(this))
{
    setObjectName(kKey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kHeaderPadding, kHeaderPadding / 2, kHeaderPadding, kHeaderPadding / 2);

    _toggle->setAccessibleName(QStringLiteral("Settings"));
    auto* row = new QHBoxLayout(_toggle);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);
    // Starts in the failure colour, so the card claims no connection before the first setStatus().
    _dot = roundDot(Palette::kFailure, kStatusDotPx, _toggle);
    _dot->setObjectName(QStringLiteral("home-status-dot"));
    row->addWidget(_dot, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Quorbel"), _toggle);
    ThemeRoles::makeTitle(title);
    title->setWordWrap(false);
    titles->addWidget(title);
    _statusLine = new QLabel(_toggle);
    _statusLine->setObjectName(QStringLiteral("home-status-line"));
    // Plain text keeps Qt from reading markup into a line that comes from outside this class.
    _statusLine->setTextFormat(Qt::PlainText);
    ThemeRoles::makeCaption(_statusLine);
    _statusLine->setWordWrap(false);
    titles->addWidget(_statusLine);
    row->addLayout(titles, 1);
    _gear = new ThemeIconView(ThemeIcon::settings, Palette::kSecondaryText, kHeaderIconPx, _toggle);
    _gear->setObjectName(QStringLiteral("home-settings-gear"));
    row->addWidget(_gear, 0, Qt::AlignVCenter);
    _chevron = new ThemeIconView(ThemeIcon::chevronDown, Palette::kSecondaryText, kHeaderIconPx, _toggle);
    row->addWidget(_chevron, 0, Qt::AlignVCenter);
    // Has to follow the creation of the dot, labels and icons: it marks the children that exist at
    // this moment, so that presses on them reach the toggle.
    _toggle->finishFace();
    connect(_toggle, &QPushButton::clicked, this, [this] {
        if (_onToggle)
            _onToggle();
    });
    column->addWidget(_toggle);

    _panelSlot->setObjectName(kPanelKey);
    auto* panelColumn = new QVBoxLayout(_panelSlot);
    panelColumn->setContentsMargins(0, 8, 0, 8);
    column->addWidget(_panelSlot);
    // Matches _panel being null at the start; the slot appears with the first setExpanded(true).
    _panelSlot->hide();
}

void HomeStatusHeader::setStatus(const QString& connectionStatus, const QString& statusLine)
{
    setDotColor(_dot, statusColor(connectionStatus));
    _statusLine->setText(statusLine);
}

void HomeStatusHeader::setExpanded(bool expanded)
{
    // Both branches also test _panel, so repeating the same state neither replaces an open panel
    // nor deletes twice.
    if (expanded && !_panel) {
        // The services and the save callback are not moved from, because each later opening needs
        // them again.
        _panel = new SettingsPanel(_settings, _onSave, _panelSlot);
        _panelSlot->layout()->addWidget(_panel);
    } else if (!expanded && _panel) {
        // A commit still writing finishes its write and then finds the panel gone.
        delete _panel;
        // Cleared so that settingsPanel() reports none and the next opening makes a new panel.
        _panel = nullptr;
    }
    _panelSlot->setVisible(expanded);
    _gear->setColor(expanded ? ThemeRoles::accentOnDark().rgba() : Palette::kSecondaryText);
    _chevron->setIcon(expanded ? ThemeIcon::chevronUp : ThemeIcon::chevronDown);
    // Gives assistive tools the state that the chevron shows only visually.
    _toggle->setAccessibleDescription(expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
}

void HomeStatusHeader::paintEvent(QPaintEvent*)
{
    paintRoundedSurface(this, Palette::kSurface, kHeaderRadius);
}
