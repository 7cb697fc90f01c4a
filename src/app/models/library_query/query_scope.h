#pragma once

#include "utils/json_writer.h"

#include <QString>
#include <QStringList>

#include <optional>

// Which songs a library query looks at: the whole catalogue, one playlist or
// a list of songs, each less an optional exclusion list. Built only through
// its factories, which raise `ClipQueryError` "invalid_scope".
class QueryScope final {
public:
    static inline const QString kCatalog = QStringLiteral("catalog");
    static inline const QString kPlaylist = QStringLiteral("playlist");
    static inline const QString kClipIds = QStringLiteral("clip_ids");

    static QueryScope catalog(const QStringList& excludeClipIds = {});
    // The name is kept as given; only a blank one is refused.
    static QueryScope playlist(const QString& name, const QStringList& excludeClipIds = {});
    static QueryScope clipIds(const QStringList& ids);

    // The same scope leaving out another list of songs.
    [[nodiscard]] QueryScope withExcludedClipIds(const QStringList& ids) const;

    [[nodiscard]] const QString& kind() const { return _kind; }
    [[nodiscard]] const std::optional<QString>& name() const { return _name; }
    [[nodiscard]] const QStringList& clipIds() const { return _clipIds; }
    [[nodiscard]] const QStringList& excludeClipIds() const { return _excludeClipIds; }

    [[nodiscard]] OrderedJson toJson() const;

    bool operator==(const QueryScope&) const = default;

private:
    QueryScope(QString kind, std::optional<QString> name, QStringList clipIds, QStringList excludeClipIds);

    QString _kind;
    std::optional<QString> _name;
    QStringList _clipIds;
    QStringList _excludeClipIds;
};
