#pragma once

#include "services/mix/mix_launch_services.h"

#include <QCoroFwd>
#include <QWidget>

#include <optional>

class QPushButton;

// "Start here" on a song's details: rebuilds the mix opening on this song,
// after the rebuild question. Takes no space for a guest.
class StartMixFromSongButton final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("start_mix_from_song");

    StartMixFromSongButton(MixLaunchServices services, QString clipId, QString label, std::optional<bool> isMixReady,
                           QWidget* parent = nullptr);

    void setSong(QString clipId, QString label, std::optional<bool> isMixReady);
    [[nodiscard]] QPushButton* button() const { return _button; }
    [[nodiscard]] bool busy() const { return _busy; }

private:
    void refresh();
    void press();
    QCoro::Task<void> rebuild();

    MixLaunchServices _services;
    QString _clipId;
    QString _label;
    std::optional<bool> _isMixReady;
    bool _busy = false;
    QPushButton* _button;
};
