#pragma once

#include "widgets/theme/theme_icon.h"

#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;

// The shell's bottom navigation bar: one button per tab, the current one lit.
class ShellNavBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 64;

    struct Item {
        QString key;  // objectName of the item's button
        ThemeIcon icon;
        QString label;
    };

    explicit ShellNavBar(QWidget* parent = nullptr);

    // Replaces the items when they differ from those shown.
    void setItems(const QList<Item>& items);
    void setCurrentIndex(int index);
    [[nodiscard]] int currentIndex() const { return _current; }

signals:
    // A press on an item, also on the current one.
    void tapped(int index);

private:
    QHBoxLayout* _row;
    QList<QString> _keys;
    int _current = -1;
};
