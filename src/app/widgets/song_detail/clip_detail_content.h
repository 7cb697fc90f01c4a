#pragma once

#include "models/clip/clip_features.h"
#include "widgets/song_detail/song_detail_services.h"

#include <QCoroFwd>
#include <QPointer>
#include <QWidget>

#include <optional>

class ClipDetailHeader;
class PrepareForMashupsButton;
class QVBoxLayout;
class RatingRow;
class TagSection;

// The song detail body from the song's full record: identity, preview,
// start and prepare buttons, measured values, rating and tags. Edits show
// at once and are put back when the engine refuses them.
class ClipDetailContent final : public QWidget {
    Q_OBJECT

public:
    ClipDetailContent(SongDetailServices services, const ClipFeatures& clip, QWidget* parent = nullptr);

    [[nodiscard]] const QString& clipId() const { return _clip.clipId; }
    // The same song's newer record.
    void setClip(const ClipFeatures& clip);

    // True when the song is mix-ready, false when it lists missing stems, else none.
    [[nodiscard]] static std::optional<bool> hasStemsOf(const ClipFeatures& clip);

private:
    void renderValues();
    void placePrepareButton();
    void edit();
    QCoro::Task<void> save(OrderedJson edits);

    SongDetailServices _services;
    ClipFeatures _clip;
    ClipDetailHeader* _header;
    QVBoxLayout* _column;
    QWidget* _actions;
    QPointer<PrepareForMashupsButton> _prepare;
    std::optional<bool> _hasStems;
    QWidget* _values = nullptr;
    RatingRow* _rating;
    TagSection* _tags;
};
