#pragma once

#include "models/clip/clip_features.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QCoroFwd>
#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

// Five stars of a resident song's rating. For the host each star is a
// button: pressing the current rating clears it. A guest sees plain stars.
class RatingRow final : public QWidget {
    Q_OBJECT

public:
    RatingRow(SongDetailServices services, const ClipFeatures& clip, bool editable, QWidget* parent = nullptr);

    void setClip(const ClipFeatures& clip);

private:
    void render();
    QCoro::Task<void> rate(int star);

    SongDetailServices _services;
    QString _clipId;
    qint64 _rating = 0;
    bool _editable;
    QList<QToolButton*> _buttons;
    QList<QLabel*> _plain;
};
