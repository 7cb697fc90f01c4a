#pragma once

#include "services/gestures/transport_gestures.h"

#include <QPointer>
#include <QToolButton>

class MixStore;

// The host's play and pause button in the readout pill. While the mix is
// stopped at its length limit it is grey, takes no press and says why.
class TransportButton final : public QToolButton {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("transportButton");
    static inline const QString kBlockedKey = QStringLiteral("transportPlayDisabled");
    static inline const QString kAtLimitSentence =
        QStringLiteral("This mix is at its length limit. Start a new mix to keep playing.");

    TransportButton(MixStore& store, TransportGestures transport, QWidget* parent);

private:
    void refresh();
    void onPressed();

    QPointer<MixStore> _store;
    TransportGestures _transport;
    bool _shownPlaying = false;
    bool _blocked = false;
    bool _shown = false;
};
