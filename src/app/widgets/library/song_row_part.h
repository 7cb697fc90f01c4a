#pragma once

#include <QAccessible>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QAbstractItemView;

// One part of a painted song row as assistive technology and tests see it:
// its stable key (followed by the clip id), what it is, what it says, where
// it is drawn and what pressing it does.
struct SongRowPart {
    QString key;
    QAccessible::Role role = QAccessible::StaticText;
    QString name;
    QString description;
    QRect rect;  // in the list's viewport
    bool enabled = true;
    std::optional<bool> checked{};  // set for the select-mode checkbox
    std::function<void()> press{};  // empty when the part does nothing
};

// A song row of the list as assistive technology sees it: its key, its
// readable label and its parts, read from the row's delegate as painted now.
struct SongRowReading {
    QString key;
    QString label;
    QRect rect;  // in the list's viewport
    bool selected = false;
    std::function<void()> press;
    QList<SongRowPart> parts;
};

namespace SongRowParts {

inline const QString kRowKey = QStringLiteral("library_curation_library_clip_row_");
inline const QString kCheckboxKey = QStringLiteral("library_curation_row_checkbox_");
inline const QString kReadinessDotKey = QStringLiteral("library_curation_readiness_dot_");
inline const QString kBadgeKey = QStringLiteral("library_curation_nonlyrical_badge_");
inline const QString kGettingReadyKey = QStringLiteral("library_curation_getting_ready_");
inline const QString kArtKey = QStringLiteral("clip_row_art_");

// The model rows in view, top to bottom.
[[nodiscard]] QList<int> rowsInView(const QAbstractItemView& list);
// The clip ids of the rows in view, top to bottom.
[[nodiscard]] QStringList clipIdsInView(const QAbstractItemView& list);
// The row of `clipId` while it is in view; none otherwise.
[[nodiscard]] std::optional<SongRowReading> read(QAbstractItemView& list, const QString& clipId);

}  // namespace SongRowParts
