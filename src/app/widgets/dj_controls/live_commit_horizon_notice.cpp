/*
 * Feeds a notice from the mix store: each playback or content change recomputes the horizon from
 * the store's position, segments and current downbeat, with nothing cached here.
 */
#include "widgets/dj_controls/live_commit_horizon_notice.h"

#include "state/mix_store.h"
#include "widgets/dj_controls/commit_horizon_notice.h"

#include <QVBoxLayout>

LiveCommitHorizonNotice::LiveCommitHorizonNotice(MixStore* mix, QWidget* parent)
    : QWidget(parent)
    , _mix(mix)
    , _notice(new CommitHorizonNotice(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_notice);
    if (_mix) {
        connect(_mix, &MixStore::playbackChanged, this, &LiveCommitHorizonNotice::refresh);
        connect(_mix, &MixStore::contentChanged, this, &LiveCommitHorizonNotice::refresh);
    }
    // Fills the notice at once instead of waiting for the first signal.
    refresh();
}

void LiveCommitHorizonNotice::refresh()
{
    if (!_mix)
        return;
    _notice->setHorizon(CommitHorizon::fromTimeline(_mix->positionKnown(), _mix->segments(), _mix->currentDownbeat()));
}
