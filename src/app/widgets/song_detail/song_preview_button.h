#pragma once

#include "platform/scheduled_timer.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QCoroFwd>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

// "Preview on the host": plays a short preview of one song on the host's
// output while the mix is paused, and stops it on demand, when the engine's
// length runs out, when the mix plays or moves, or when the view goes.
// Shown only on the host's connection.
class SongPreviewButton final : public QWidget {
    Q_OBJECT

public:
    SongPreviewButton(SongDetailServices services, QString clipId, QWidget* parent = nullptr);
    ~SongPreviewButton() override;

    [[nodiscard]] bool previewing() const { return _previewing; }

private:
    void render();
    QCoro::Task<void> _press();
    void _endAudition();
    void onMixStatusChanged();
    void sendStop();
    [[nodiscard]] bool mixPlaying() const;

    SongDetailServices _services;
    const QString _clipId;
    bool _busy = false;
    bool _previewing = false;
    std::optional<double> _playheadAtStart;
    ScheduledTimer _stopTimer;
    QPushButton* _button;
    QLabel* _whyDisabled;  // the reason a playing mix disables the button, on screen
};
