#pragma once

#include "widgets/library/song_row_part.h"

#include <QAccessibleInterface>
#include <QHash>
#include <QPointer>

class QAbstractItemView;

// One painted song row to assistive technology: a list item named by its
// title, artist and detail line, whose stable key is its `UserText`; its
// children are the row's parts (checkbox or readiness dot, art, badge,
// getting-ready label, controls). Everything is read from the row as it is
// painted now; a row out of view is no longer valid.
class SongRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SongRowAccessible(QAbstractItemView* list, QString clipId);
    ~SongRowAccessible() override;

    [[nodiscard]] std::optional<SongRowReading> reading() const;

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override;
    [[nodiscard]] QAccessibleInterface* focusChild() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
    [[nodiscard]] QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& action) override;
    [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Where `rect` of the list's viewport lies on screen.
    [[nodiscard]] QRect onScreen(const QRect& rect) const;

private:
    [[nodiscard]] QAccessibleInterface* partOf(const QString& key) const;

    // The list while it is one: null once it is gone or is being torn down,
    // when what is left of it is no longer a QAbstractItemView to read.
    [[nodiscard]] QAbstractItemView* list() const;
    QPointer<QObject> _list;
    QString _clipId;
    mutable QHash<QString, QAccessible::Id> _parts;
};
