#pragma once

#include <QPointer>
#include <QWidget>

class CommitHorizonNotice;
class MixStore;

// The commit horizon of the live mix: from the last reported position and
// the segments, again at every change of the store.
class LiveCommitHorizonNotice final : public QWidget {
    Q_OBJECT

public:
    explicit LiveCommitHorizonNotice(MixStore* mix, QWidget* parent = nullptr);

private:
    void refresh();

    QPointer<MixStore> _mix;
    CommitHorizonNotice* _notice;
};
