#pragma once

#include <QFrame>
#include <QPointer>

class MixStore;
class ProviderRegistry;
class QGridLayout;
class QLabel;
class TransportButton;
class UndoPendingEditsButton;

// The pill at the top of the mix page while connected: the tempo, the
// downbeat and, for the host, the transport button and the undo button.
class PlaybackReadout final : public QFrame {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("playbackReadoutPill");
    static inline const QString kTempoKey = QStringLiteral("playbackReadoutTempo");
    static inline const QString kDownbeatKey = QStringLiteral("playbackReadoutDownbeat");
    static constexpr int kTopMargin = 8;
    static constexpr int kSideRoom = 36;
    static constexpr int kRightMargin = 4;

    PlaybackReadout(const ProviderRegistry& providers, MixStore& store, QWidget* parent);

    // "128 BPM" for 127.5: the tempo to the nearest whole number, halves away from zero.
    [[nodiscard]] static QString tempoText(double bpm);
    // 41 for 41.97: the downbeat taken down to a whole number.
    [[nodiscard]] static QString downbeatNumber(double downbeat);
    // The pill's left edge in a stack `stackWidth` wide: 5 % of the free
    // width in from the right edge, never closer than 4 px to it.
    [[nodiscard]] static int leftEdge(int stackWidth, int pillWidth);

    // Sizes and places the pill in its stack, wrapping its items when the
    // stack is narrow; hidden while not connected.
    void place(int stackWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void arrange(bool wrapped);

    QPointer<MixStore> _store;
    QGridLayout* _grid;
    QLabel* _tempo;
    QLabel* _downbeat;
    TransportButton* _transport = nullptr;
    UndoPendingEditsButton* _undo = nullptr;
    int _stackWidth = 0;
    bool _wrapped = false;
};
