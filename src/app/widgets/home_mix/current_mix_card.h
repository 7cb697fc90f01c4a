#pragma once

#include "widgets/home_mix/current_mix_card_inputs.h"
#include "widgets/home_mix/new_mix_button.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CardChip;
class CardStatusRow;
class FrameTicker;
class ProgressRing;
class QLabel;
class QPushButton;
class QToolButton;
class TutorialAnchor;
class TutorialController;

// The host's card of the current mix on the home tab: the mix source, the
// mix's name and length (a press opens the mix switcher), the New mix button,
// the theme and lane chips, and the ready, generation, audio and playback
// lines with play and pause. The home hands in every value and performs
// every action; the card reads no store and sends nothing.
class CurrentMixCard final : public QWidget {
    Q_OBJECT

public:
    struct Views {
        QWidget* mixSourceCard = nullptr;
        QWidget* generationIndicator = nullptr;
        QWidget* generationNotice = nullptr;
        QWidget* themeEditor = nullptr;
    };

    struct Actions {
        std::function<void()> onOpenLibrary;
        std::function<void()> onOpenSwitcher;
        NewMixButton::NewMix onNewMix;
        std::function<void()> onPlay;
        std::function<void()> onPause;
        std::function<void()> onReconnectAudio;
    };

    static constexpr int kPlayIconPx = 28;

    // `flashTicker` drives the New mix button's flash; `tips` may be null.
    CurrentMixCard(CurrentMixCardInputs inputs, Views views, Actions actions, std::unique_ptr<FrameTicker> flashTicker,
                   TutorialController* tips = nullptr, QWidget* parent = nullptr);
    ~CurrentMixCard() override;

    void setInputs(CurrentMixCardInputs inputs);
    [[nodiscard]] const CurrentMixCardInputs& inputs() const { return _inputs; }
    [[nodiscard]] bool isThemeEditorOpen() const { return _themeEditorOpen; }
    [[nodiscard]] NewMixButton* newMixButton() const { return _newMix; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void refresh();
    void toggleThemeEditor();

    CurrentMixCardInputs _inputs;
    Views _views;
    Actions _actions;
    bool _themeEditorOpen = false;

    QWidget* _checking = nullptr;
    QLabel* _checkingLabel = nullptr;
    QWidget* _body = nullptr;
    QPushButton* _identity = nullptr;
    QLabel* _name = nullptr;
    QLabel* _length = nullptr;
    NewMixButton* _newMix = nullptr;
    CardChip* _theme = nullptr;
    CardChip* _mainLane = nullptr;
    CardChip* _vocalsLane = nullptr;
    QWidget* _themeEditorSlot = nullptr;
    CardStatusRow* _ready = nullptr;
    CardStatusRow* _generation = nullptr;
    QWidget* _indicatorSlot = nullptr;
    QWidget* _noticeSlot = nullptr;
    CardStatusRow* _audio = nullptr;
    QPushButton* _reconnect = nullptr;
    CardStatusRow* _playback = nullptr;
    QToolButton* _playPause = nullptr;
    ProgressRing* _wakingRing = nullptr;
    std::unique_ptr<FrameTicker> _flashTicker;
    TutorialAnchor* _switcherAnchor = nullptr;
    TutorialAnchor* _themeAnchor = nullptr;
    bool _showPause = false;
};
