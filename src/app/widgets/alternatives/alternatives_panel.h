#pragma once

#include "widgets/alternatives/alternatives_panel_props.h"

#include <QWidget>

class AlternativesSidePanel;

// The ranked alternatives for one target of the mix, over the whole
// timeline: a scrim that closes it when tapped, and the panel at the left
// edge, 30 % of the window's width within 280 … 420 px. It keeps no state:
// the picker hands it everything and handles every action.
class AlternativesPanel final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kScrimKey = QStringLiteral("alternatives_panel_scrim");
    static constexpr double kScrimOpacity = 0.25;
    static constexpr double kWidthShare = 0.3;
    static constexpr int kMinWidth = 280;
    static constexpr int kMaxWidth = 420;

    explicit AlternativesPanel(QWidget* parent = nullptr);

    void setProps(AlternativesPanelProps props);
    [[nodiscard]] static int panelWidthFor(int windowWidth);
    [[nodiscard]] AlternativesSidePanel* sidePanel() const { return _panel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();

    AlternativesSidePanel* _panel;
    std::function<void()> _onClose;
};
