#pragma once

#include "models/mix/commit_horizon.h"

#include <QWidget>

class QLabel;

// How soon a change made now will be heard, from a commit horizon.
class CommitHorizonNotice final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("commit_horizon_notice");

    explicit CommitHorizonNotice(QWidget* parent = nullptr);

    void setHorizon(const CommitHorizon& horizon);

private:
    QLabel* _unknown;
    QLabel* _headline;
    QLabel* _detail;
};
