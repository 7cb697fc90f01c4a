#pragma once

#include <QRgb>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Adds the inspector's building blocks to one column: texts (always plain,
// never markup), headings, fact rows, buttons and dividers.
class InspectorColumn final {
public:
    static constexpr int kFactLabelWidth = 128;

    explicit InspectorColumn(QVBoxLayout* layout);

    [[nodiscard]] QVBoxLayout* layout() const { return _layout; }

    QLabel* text(const QString& text, QRgb color, const QString& key = {});
    // Grey text at the caption size.
    QLabel* note(const QString& text, const QString& key = {});
    // White, semi-bold.
    QLabel* heading(const QString& text, const QString& key = {});
    // A grey label in a fixed-width column and a white value, announced as one unit.
    QWidget* fact(const QString& label, const QString& value);
    QPushButton* button(const QString& text, const QString& key, bool enabled, bool filled = true);
    void divider();
    void add(QWidget* widget);

private:
    QVBoxLayout* _layout;
};

// A label for text that comes from the engine or the library: shown as is.
[[nodiscard]] QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
