/*
 * Keeps an optional opening song next to the mix button's fields and pushes both into the child
 * widgets through `refresh`, which has to follow every change of either. The pick runs as a
 * detached coroutine and can end after the playlists have changed. A generation counter, raised
 * with each new playlist set, lets that coroutine notice the change and drop its result.
 */
#include "widgets/mix_launcher/start_with_mix_controls.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "utils/detached_task.h"
#include "widgets/mix_launcher/mix_button.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/mix_launcher/opener_picker_sheet.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QCoroTask>

namespace {

// The song count is left unset, so the button gets no known count for this selection.
MixButton::Fields buttonFields(const StartWithMixControls::Fields& fields, const std::optional<OpenerSeed>& seed)
{
    return MixButton::Fields{
        .key = fields.buttonKey,
        .playlists = fields.playlists,
        .label = fields.label,
        .text = fields.text,
        .tooltip = fields.tooltip,
        .songCount = std::nullopt,
        .prominent = fields.prominent,
        .seed = seed,
    };
}

}  // namespace

// The initializers read `_services` and `_fields` rather than the parameters, which have already
// been moved from. This relies on the declaration order in the class, with both ahead of
// `_selection` and `_button`.
StartWithMixControls::StartWithMixControls(MixLaunchServices services, Fields fields, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _fields(std::move(fields))
    , _selection(_fields.playlists.cbegin(), _fields.playlists.cend())
    , _button(new MixButton(_services, buttonFields(_fields, std::nullopt), this))
    , _chip(new QPushButton(this))
    , _clear(new QPushButton(this))
{
    // The lambda holds its own copy of the services, so it does not depend on this widget's
    // members. It is set before the chip can be clicked.
    _pickOpener = [services = _services](QWidget* context, BrowseScope scope) {
        return showOpenerPickerSheet(context, services, std::move(scope));
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    row->addWidget(_button);

    _chip->setObjectName(kChipKey);
    _chip->setFlat(true);
    _chip->setCursor(Qt::PointingHandCursor);
    _chip->setMaximumWidth(kChipMaxWidth);
    row->addWidget(_chip);
    connect(_chip, &QPushButton::clicked, this,
            [this] { startDetached(pick(), QStringLiteral("mix"), QStringLiteral("opening song pick")); });

    _clear->setObjectName(kClearKey);
    _clear->setFlat(true);
    _clear->setCursor(Qt::PointingHandCursor);
    _clear->setToolTip(QStringLiteral("Back to Auto, so the mix picks the first song"));
    _clear->setAccessibleName(_clear->toolTip());
    _clear->setIcon(themeIcon(ThemeIcon::close, QColor::fromRgba(Palette::kSecondaryText)));
    _clear->setIconSize(QSize(16, 16));
    _clear->setFixedSize(28, 28);
    row->addWidget(_clear);
    connect(_clear, &QPushButton::clicked, this, [this] {
        _seed.reset();
        refresh();
    });
    row->addStretch(1);
    refresh();
}

void StartWithMixControls::setFields(Fields fields)
{
    // Built before `fields` is moved from. As sets are compared, order and duplicates do not
    // count: going from A, B to B, A keeps the pick, while adding C drops it.
    const QSet<QString> selection(fields.playlists.cbegin(), fields.playlists.cend());
    _fields = std::move(fields);
    if (selection != _selection) {
        _selection = selection;
        // Makes a pick that is still open outdated; resetting the seed alone would let its answer
        // come in later for the wrong playlists.
        ++_generation;
        _seed.reset();
    }
    // Runs also when the selection is the same, because the label, text or tooltip may have
    // changed.
    refresh();
}

void StartWithMixControls::refresh()
{
    _button->setFields(buttonFields(_fields, _seed));
    const QString text = _seed ? ProductCopy::openerPickerStartsWith(_seed->label) : QStringLiteral("Opening song: Auto");
    const QRgb color = _seed ? ThemeRoles::accentOnDark().rgba() : Palette::kSecondaryText;
    _chip->setAccessibleName(text);
    _chip->setToolTip(text);
    _chip->setIcon(themeIcon(ThemeIcon::firstPage, QColor::fromRgba(color)));
    _chip->setIconSize(QSize(16, 16));
    ThemeRoles::setTextColor(_chip, color);
    // Leaves 220 - 16 - 24 = 180 pixels for the text. A longer title is elided there, and the
    // tooltip and accessible name keep it whole.
    const int room = kChipMaxWidth - _chip->iconSize().width() - 24;
    _chip->setText(_chip->fontMetrics().elidedText(text, Qt::ElideRight, room));
    _clear->setVisible(_seed.has_value());
}

QCoro::Task<> StartWithMixControls::pick()
{
    QPointer<StartWithMixControls> self(this);
    // Remembered before the picker opens and compared when it answers.
    const qint64 generation = _generation;
    QCoro::Task<std::optional<OpenerSeed>> picker = _pickOpener(this, BrowseScope{});
    const std::optional<OpenerSeed> song = co_await std::move(picker);
    // `self` is tested first, since the other checks read members. A cancelled picker leaves an
    // earlier pick in place.
    if (!self || !song || self->_generation != generation)
        co_return;
    self->_seed = song;
    self->refresh();
}
