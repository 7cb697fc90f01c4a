#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;

// The "Playlists" group header: its title with the subtitle beside it, cut
// short to the room left, or under it once the text is scaled up so far
// that the two no longer sit well on one line.
class PlaylistsGroupHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kStackedTextScale = 1.3;
    static inline const QString kTitleKey = QStringLiteral("library_curation_pool_group_title");
    static inline const QString kSubtitleKey = QStringLiteral("library_curation_pool_group_subtitle");

    explicit PlaylistsGroupHeader(QWidget* parent);

    [[nodiscard]] bool stacked() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void followTextScale();

    QBoxLayout* _layout;
    QLabel* _title;
};
