#pragma once

#include <QWidget>

// A root wrapper that only ever shows its child: the notice it once carried
// is retired, and it reads and writes no preference. `show` is kept for the
// caller's sake and has no effect.
class AlphaMigrationNotice final : public QWidget {
    Q_OBJECT

public:
    AlphaMigrationNotice(QWidget* child, bool show, QWidget* parent = nullptr);
};
