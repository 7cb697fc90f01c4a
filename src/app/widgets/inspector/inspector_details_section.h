#pragma once

#include <QWidget>

#include <memory>

class InspectorColumn;
class QPushButton;

// A collapsible "Details" section. Every section starts open exactly when the
// last one the user opened or closed was left open, in this run of the app.
class InspectorDetailsSection final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kToggleKey = QStringLiteral("inspector_details");
    static inline const QString kBodyKey = QStringLiteral("inspector_details_body");

    explicit InspectorDetailsSection(QWidget* parent = nullptr);
    ~InspectorDetailsSection() override;

    // Shared by every inspector for the life of the process.
    [[nodiscard]] static bool rememberedExpanded();
    static void setRememberedExpanded(bool expanded);

    [[nodiscard]] InspectorColumn& body() { return *_column; }
    [[nodiscard]] bool isExpanded() const { return _expanded; }

signals:
    // The user opened or closed the section.
    void toggled(bool expanded);

private:
    void toggle();
    void refresh();

    bool _expanded;
    QPushButton* _toggle;
    QWidget* _body;
    std::unique_ptr<InspectorColumn> _column;
};
