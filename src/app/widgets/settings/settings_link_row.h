#pragma once

#include "widgets/theme/theme_icon.h"

#include <QPushButton>

// A settings row that opens something: an icon and a title on a flat,
// full-width button, announced to assistive technology as a link.
class SettingsLinkRow final : public QPushButton {
    Q_OBJECT

public:
    SettingsLinkRow(ThemeIcon icon, const QString& title, const QString& key, QWidget* parent = nullptr);
};
