#pragma once

#include "widgets/settings/settings_panel.h"
#include "widgets/settings/settings_services.h"

#include <QWidget>

#include <functional>

class QLabel;
class LayoutButton;
class QVBoxLayout;
class ThemeIconView;

// The home's first card: a row that opens and closes the settings in place
// (a status dot, the product's name over the status line, a gear and a
// chevron), and below it, while open, the settings panel. Each opening makes
// a new panel and closing discards it, so every opening reads the saved
// address, this computer's addresses and the engine's settings afresh.
class HomeStatusHeader final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("home-status-header");
    static inline const QString kToggleKey = QStringLiteral("home-settings-header");
    static inline const QString kPanelKey = QStringLiteral("home-settings-panel");

    // `onToggle` runs on a press of the row; the owner decides what opens.
    HomeStatusHeader(SettingsServices settings, SettingsPanel::Save onSave, std::function<void()> onToggle,
                     QWidget* parent = nullptr);

    void setStatus(const QString& connectionStatus, const QString& statusLine);
    void setExpanded(bool expanded);
    // None while the header is closed.
    [[nodiscard]] SettingsPanel* settingsPanel() const { return _panel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsServices _settings;
    SettingsPanel::Save _onSave;
    std::function<void()> _onToggle;
    LayoutButton* _toggle;
    QWidget* _dot;
    QLabel* _statusLine;
    ThemeIconView* _gear;
    ThemeIconView* _chevron;
    QWidget* _panelSlot;
    SettingsPanel* _panel = nullptr;
};
