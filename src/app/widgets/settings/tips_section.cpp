/*
 * Ties one switch to the tips controller in both directions. A user's toggle starts
 * setTipsEnabled() as a detached task, and the controller's changed signal leads to follow(),
 * which copies the flag back to the switch. The controller is held by a guarded pointer, so once
 * it is destroyed both directions do nothing.
 */
#include "widgets/settings/tips_section.h"

#include "tutorial/tutorial_controller.h"
#include "utils/detached_task.h"
#include "widgets/settings/settings_text.h"
#include "widgets/theme/toggle_switch.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

TipsSection::TipsSection(TutorialController& tips, QWidget* parent)
    : QWidget(parent)
    , _tips(&tips)
    , _switch(new ToggleSwitch(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(SettingsText::heading(QStringLiteral("Tips"), this));
    auto* row = new QHBoxLayout();
    // The stretch of 1 gives the label the spare width and keeps the switch at the row's end.
    row->addWidget(SettingsText::body(QStringLiteral("Show tips as you go"), this), 1);
    _switch->setObjectName(kSwitchKey);
    _switch->setAccessibleName(QStringLiteral("Show tips as you go"));
    row->addWidget(_switch);
    column->addLayout(row);
    column->addWidget(SettingsText::caption(QStringLiteral("When this is off, tips stay hidden on this device."), this));

    connect(_switch, &ToggleSwitch::toggled, this, [this](bool enabled) {
        if (_tips)
            startDetached(_tips->setTipsEnabled(enabled), QStringLiteral("tips"), QStringLiteral("changing the tips switch"));
    });
    connect(&tips, &TutorialController::changed, this, &TipsSection::follow);
    // Sets the starting position, as changed reports later changes alone.
    follow();
}

void TipsSection::follow()
{
    if (!_tips)
        return;
    // Without the blocker, setChecked() would emit toggled and send the controller's own value
    // back to it as if the user had chosen it.
    const QSignalBlocker quiet(_switch);
    _switch->setChecked(_tips->tipsEnabled());
}
