#pragma once

#include "widgets/alternatives/opener_repick_hooks.h"
#include "widgets/library/browse_scope.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>
#include <QString>

class MixStatusStore;
class MixStore;
class RollMessages;
class QWidget;

// The host's choice of a different opening song from the timeline, while
// the mix is stopped at its start: the reselect sheet over the mix's first
// part, then a rebuild from the chosen song.
class OpenerRepick final : public QObject {
    Q_OBJECT

public:
    static inline const QString kOnlyAtStart =
        QStringLiteral("The opening song can only be changed while the mix is stopped at the start.");
    static inline const QString kLogTag = QStringLiteral("mix");

    OpenerRepick(MixStore& store, MixStatusStore* status, RollMessages& messages, OpenerRepickHooks hooks,
                 QWidget* view);

    // A long press in follow mode at mix position `downbeat`: re-picks when
    // it lies in the first part and the mix is stopped at the start, and
    // says why not while the mix runs.
    void onOpenerLongPress(double downbeat);
    // Opens the reselect sheet for the first part.
    void openOpenerReselect();

    // The songs the re-pick searches: the one playlist of the main pool, else
    // the whole catalogue.
    [[nodiscard]] static BrowseScope mixSourceScope(const MixStatusStore* status);

private:
    QCoro::Task<void> reselect();

    MixStore& _store;
    QPointer<MixStatusStore> _status;
    RollMessages& _messages;
    OpenerRepickHooks _hooks;
    QPointer<QWidget> _view;
};
