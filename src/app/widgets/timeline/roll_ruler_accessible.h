#pragma once

#include <QAccessibleWidget>

class RollRuler;

// The ruler as one accessibility node, "Timeline ruler": its value says which
// downbeats are showing (or where a drag will jump), and for the host it
// offers a press (jump to the middle), scroll left (jump to the right edge)
// and scroll right (jump to the left edge).
class RollRulerAccessible final : public QAccessibleWidget {
public:
    explicit RollRulerAccessible(RollRuler* ruler);

    // Registers the interface for every ruler; once per process.
    static void install();

    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] QStringList actionNames() const override;
    [[nodiscard]] QString localizedActionDescription(const QString& action) const override;
    void doAction(const QString& action) override;

private:
    [[nodiscard]] RollRuler* ruler() const;
};
