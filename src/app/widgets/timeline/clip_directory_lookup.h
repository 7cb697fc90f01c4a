#pragma once

#include <QHash>
#include <QString>

#include <optional>

class MixStore;

// How the timeline names a song from the live mix's clip directory.
struct ClipDisplay {
    QString title;          // title with version, or a placeholder
    QString artistLine;     // the artists, or the fallback artist
    QString identityLabel;  // "Artists - Title (Version)"
    std::optional<double> bpm;
};

// Songs' names read from the store's decoded clip directory, remembered until
// `forget()` (called when a new build begins). A song without an entry, or
// with an unreadable one, is named from its clip id.
class ClipDirectoryLookup final {
public:
    explicit ClipDirectoryLookup(const MixStore* store);

    [[nodiscard]] const ClipDisplay& display(const QString& clipId);
    // "?" for an absent or empty clip id, else the identity label.
    [[nodiscard]] QString identity(const std::optional<QString>& clipId);
    void forget() { _displays.clear(); }

private:
    const MixStore* _store;
    QHash<QString, ClipDisplay> _displays;
};
