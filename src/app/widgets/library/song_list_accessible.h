#pragma once

#include <QAccessibleWidget>
#include <QHash>

class SongListView;

// A song list to assistive technology: its rows are painted, not widgets, so
// each row in view is a child of its own (`SongRowAccessible`) with its parts
// below it. A row's child stays the same object while the row is in view.
class SongListAccessible final : public QAccessibleWidget {
public:
    explicit SongListAccessible(SongListView* list);
    ~SongListAccessible() override;

    // Registers the interface for every song list; once per process.
    static void install();

    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;

private:
    [[nodiscard]] QStringList clipIdsInView() const;
    [[nodiscard]] QAccessibleInterface* rowOf(const QString& clipId) const;

    mutable QHash<QString, QAccessible::Id> _rows;
};
