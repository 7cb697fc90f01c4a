#pragma once

#include <QColor>
#include <QString>

#include <utility>

// The look of a playlist's cover, from its name alone.
namespace PlaylistCover {

// The two colours of the cover gradient (top left, bottom right); the same
// for names that differ only in letter case and surrounding blanks.
[[nodiscard]] std::pair<QColor, QColor> colors(const QString& name);
// The first grapheme of each of the first two words, upper-cased; "♪" for none.
[[nodiscard]] QString monogram(const QString& name);
// The first grapheme of the trimmed name, upper-cased; "♪" for a blank name.
[[nodiscard]] QString initial(const QString& name);

}  // namespace PlaylistCover

// The name the rest of the screens use for the cover colours.
[[nodiscard]] inline std::pair<QColor, QColor> playlistCoverColors(const QString& name)
{
    return PlaylistCover::colors(name);
}
