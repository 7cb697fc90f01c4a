#pragma once

#include "models/clip/clip_features.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QCoroFwd>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class ChipFlowLayout;

// A resident song's tags as chips in a wrapping row. The host removes a tag
// with its chip's control and adds one in the field after the chips; a
// guest sees the chips, or "No tags".
class TagSection final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFieldWidth = 110;

    TagSection(SongDetailServices services, const ClipFeatures& clip, bool editable, QWidget* parent = nullptr);

    void setClip(const ClipFeatures& clip);

private:
    void render();
    void submit();
    QCoro::Task<void> write(QStringList tags);

    SongDetailServices _services;
    QString _clipId;
    QStringList _tags;
    const bool _editable;
    QWidget* _chips;
    ChipFlowLayout* _row;
    QLineEdit* _field = nullptr;
};
