/*
 * A push button that starts a mix launch and blocks itself until that launch ends. Its look
 * follows from `_fields` and `_busy`, so a change to either is followed by `applyFields`. A click
 * goes through `press`, which sets the flag and detaches `launch`; `launch` clears the flag on
 * success and on failure.
 */
#include "widgets/mix_launcher/mix_button.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "utils/detached_task.h"
#include "widgets/mix_launcher/start_mix_from_selection.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include <QCoroTask>

MixButton::MixButton(MixLaunchServices services, Fields fields, QWidget* parent)
    : QPushButton(parent)
    , _services(std::move(services))
    , _fields(std::move(fields))
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &MixButton::press);
    applyFields();
}

void MixButton::setFields(Fields fields)
{
    _fields = std::move(fields);
    applyFields();
}

void MixButton::applyFields()
{
    setObjectName(_fields.key);
    setText(_fields.text);
    setAccessibleName(_fields.text);
    // An unset count does not equal 0, so a selection of unknown size can still be pressed.
    const bool empty = _fields.songCount == 0;
    if (empty)
        setToolTip(QStringLiteral("No songs on this playlist yet"));
    else if (_fields.seed)
        setToolTip(ProductCopy::mixLaunchMixButtonSeedTooltip(_fields.label, _fields.seed->label));
    else
        setToolTip(_fields.tooltip);
    // Including `_busy` keeps a `setFields` call during a launch from enabling the button again.
    setEnabled(!empty && !_busy);

    QFont font = TypeScale::appFont(_fields.prominent ? kProminentTextPx : kPlainTextPx);
    setFont(font);
    if (_fields.prominent) {
        setFlat(false);
        ThemeRoles::makeFilledButton(this);
        setFixedHeight(kProminentHeight);
        setIconSize(QSize(kProminentIcon, kProminentIcon));
        setIcon(themeIcon(ThemeIcon::play, QColor::fromRgba(ThemeColors::kPrimaryText)));
    } else {
        applyPlainLook(this);
    }
}

void MixButton::applyPlainLook(QPushButton* button)
{
    button->setFont(TypeScale::appFont(kPlainTextPx));
    ThemeRoles::makeTextButton(button, Palette::kAccent);
    button->setMinimumHeight(0);
    button->setFixedHeight(kPlainHeight);
    button->setIconSize(QSize(kPlainIcon, kPlainIcon));
    button->setIcon(themeIcon(ThemeIcon::play, ThemeRoles::accentOnDark()));
}

void MixButton::press()
{
    if (_busy)
        return;
    _busy = true;
    applyFields();
    startDetached(launch(), QStringLiteral("mix"), QStringLiteral("mix launch"));
}

QCoro::Task<> MixButton::launch()
{
    // The button can be destroyed while the launch is awaited, so afterwards it is reached only
    // through this pointer.
    QPointer<MixButton> self(this);
    // A copy, so new fields set during the launch do not alter the one under way.
    const Fields fields = _fields;
    std::exception_ptr failure;
    try {
        QCoro::Task<> run = startMixFromSelection(this, _services, fields.label, fields.songCount, fields.seed, fields.playlists);
        co_await std::move(run);
    } catch (...) {
        // Held back until the button is released, then rethrown for the detached task to receive.
        failure = std::current_exception();
    }
    if (self) {
        self->_busy = false;
        self->applyFields();
    }
    if (failure)
        std::rethrow_exception(failure);
}
