#pragma once

#include "state/change_notifier.h"
#include "utils/expected.h"

#include <QCoroFwd>
#include <QList>
#include <QString>

#include <functional>

// Where every non-empty section of the whole mix starts, for the ruler's
// block marks. One read at a time: refreshes asked for during a read collapse
// into one more read after it.
class MixSurveyStore final : public ChangeNotifier {
    Q_OBJECT

public:
    // One overview read: where each non-empty section starts, or the
    // sentence of its failure (see `mixSurveyLoader`).
    using Load = std::function<QCoro::Task<Expected<QList<double>, QString>>()>;

    explicit MixSurveyStore(Load load, QObject* parent = nullptr);

    [[nodiscard]] const QList<double>& blockStarts() const { return _blockStarts; }
    [[nodiscard]] bool surveyLoaded() const { return _surveyLoaded; }
    [[nodiscard]] bool surveyStale() const { return _surveyStale; }
    [[nodiscard]] bool refreshInFlight() const { return _refreshInFlight; }
    [[nodiscard]] bool refreshQueued() const { return _refreshQueued; }

    // Reads the overview, or queues one more read while a read runs. A failed
    // read empties the survey and is logged; nothing reaches the caller.
    QCoro::Task<void> refresh();
    // Reads when the survey was never loaded or is stale; during a read, queues
    // one more only when the survey is stale.
    QCoro::Task<void> refreshIfStale();
    // The timeline changed: the next `refreshIfStale` reads again. A change
    // during a read keeps the survey stale after that read, whose answer may
    // predate the change.
    void markStale();

private:
    // The block starts of one overview read, or the sentence of its failure.
    QCoro::Task<Expected<QList<double>, QString>> readBlockStarts();

    Load _load;
    QList<double> _blockStarts;
    bool _surveyLoaded = false;
    bool _surveyStale = false;
    bool _refreshInFlight = false;
    bool _refreshQueued = false;
    qint64 _staleMarks = 0;  // every `markStale`, also one that finds the survey stale already
};
