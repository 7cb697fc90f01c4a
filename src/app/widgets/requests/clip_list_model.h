#pragma once

#include "models/clip/clip_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// The songs of one request panel as list rows. Below `kSectionFrom` songs
// every song is a row; from it on the songs are grouped under letter
// sections ("#", "A" to "Z", "~"), each a header row, and only the songs of
// an expanded section are rows, so a collapsed section lays out nothing.
// A new list of songs that differs by one song moves one row in or out;
// anything else resets.
class ClipListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kSectionFrom = 100;

    enum Role {
        ClipIdRole = Qt::UserRole + 1,
        SectionRole,  // the letter of a header row, empty on a song row
    };

    explicit ClipListModel(QObject* parent = nullptr);

    void setClips(QList<ClipItem> clips);
    [[nodiscard]] const QList<ClipItem>& clips() const { return _clips; }
    [[nodiscard]] bool isSectioned() const { return _sectioned; }

    // Opens a collapsed section or closes an open one.
    void toggleSection(const QString& letter);
    [[nodiscard]] bool isExpanded(const QString& letter) const { return _expanded.contains(letter); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    // The song of a row; null on a header or outside the list.
    [[nodiscard]] const ClipItem* clipAt(int row) const;
    // The letter of a header row; none on a song row or outside the list.
    [[nodiscard]] std::optional<QString> sectionAt(int row) const;
    // How many songs the section of a header row holds.
    [[nodiscard]] int sectionCount(int row) const;
    // The row a tip points at: the first song of a plain list; in sections
    // the first header while none is open, else the first song of the first
    // open section. None for an empty list.
    [[nodiscard]] std::optional<int> firstTileRow() const;

private:
    struct Row {
        int clip = -1;         // index into `_clips`, or -1 on a header
        QString letter;        // header rows only
        int sectionSize = 0;   // header rows only
    };

    [[nodiscard]] std::vector<Row> rowsFor() const;
    [[nodiscard]] QString keyOf(const std::vector<Row>& rows, const QList<ClipItem>& clips, std::size_t at) const;
    void apply(QList<ClipItem> clips);

    QList<ClipItem> _clips;
    QStringList _letters;  // section letter of each song, sectioned lists only
    std::vector<Row> _rows;
    bool _sectioned = false;
    QSet<QString> _expanded;
    // A song's section letter follows from its title alone; worked out once per title.
    QHash<QString, QString> _letterOfTitle;
};
