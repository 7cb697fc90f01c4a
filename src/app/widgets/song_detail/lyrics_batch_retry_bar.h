#pragma once

#include "state/library/batch_lyrics_retry_controller.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QCoroFwd>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

// "Retry all" for the songs of the list whose lyrics failed, shown only
// while the "Lyrics issues" filter is on: the progress of the run with
// "Stop", then the outcome in a snack bar. One run at a time.
class LyricsBatchRetryBar final : public QWidget {
    Q_OBJECT

public:
    explicit LyricsBatchRetryBar(SongDetailServices services, QWidget* parent = nullptr);
    ~LyricsBatchRetryBar() override;

    // The clip ids a press would run, in list order (at most 50).
    [[nodiscard]] QStringList takenClipIds() const;
    [[nodiscard]] BatchLyricsRetryController* controller() const { return _controller; }

private:
    void render();
    QCoro::Task<void> run();
    [[nodiscard]] QString labelOf(const QString& clipId) const;

    SongDetailServices _services;
    QPointer<BatchLyricsRetryController> _controller;
    QLabel* _text;
    QLabel* _cap;
    QPushButton* _button;
};
