#pragma once

#include "widgets/theme/theme_icon.h"

#include <QWidget>

#include <functional>

class QLabel;
class LayoutButton;
class ThemeIconView;

// A collapsible card of the home: a header of a grey dot, an icon, the title
// with an optional summary below it and a chevron, and under it, while
// open, the card's content. It keeps no state: its owner says whether it is
// open and flips that when the header is pressed.
class PipelinePanel final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKeyPrefix = QStringLiteral("pipeline-panel-");
    static inline const QString kHeaderPrefix = QStringLiteral("pipeline-panel-header-");
    static inline const QString kBadgePrefix = QStringLiteral("pipeline-panel-badge-");
    static inline const QString kSummaryPrefix = QStringLiteral("pipeline-panel-summary-");

    // `id` ends each of the card's keys; the card takes `child` as its content.
    PipelinePanel(const QString& id, const QString& title, ThemeIcon icon, QWidget* child,
                  std::function<void()> onToggle, QWidget* parent = nullptr);

    void setSummary(const QString& summary);
    void setExpanded(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> _onToggle;
    LayoutButton* _header;
    QLabel* _summary;
    ThemeIconView* _chevron;
    QWidget* _child;
};
