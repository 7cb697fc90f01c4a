#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

// The home's recent activity, newest first: one row per line, each a small
// dot and the text, or a note that nothing has happened yet. The rows are
// made again only when the lines change.
class HomeActivityList final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kRowPrefix = QStringLiteral("activity-");

    explicit HomeActivityList(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);

private:
    QLabel* _empty;
    QWidget* _rows;
    QStringList _shown;
};
