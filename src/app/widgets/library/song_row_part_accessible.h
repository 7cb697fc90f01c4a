#pragma once

#include "widgets/library/song_row_part.h"

#include <QAccessibleInterface>

class SongRowAccessible;

// One part of a painted song row to assistive technology, named by what it
// shows and keyed (in `UserText`) by its stable key. Pressing a button or
// the checkbox does what a click on it does.
class SongRowPartAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // `row` owns this and outlives it.
    SongRowPartAccessible(const SongRowAccessible* row, QString key);

    [[nodiscard]] std::optional<SongRowPart> part() const;

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override;
    [[nodiscard]] QAccessibleInterface* focusChild() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& action) override;
    [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const SongRowAccessible* _row;
    QString _key;
};
