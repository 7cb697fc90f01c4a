#pragma once

#include <QFrame>
#include <QString>

#include <functional>

// One tag of a song, as plain text, with a small remove control when a
// remove action is given.
class TagChip final : public QFrame {
    Q_OBJECT

public:
    TagChip(const QString& tag, std::function<void()> remove, QWidget* parent = nullptr);
};
