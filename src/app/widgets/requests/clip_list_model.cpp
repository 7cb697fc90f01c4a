/*
 * Presents clips as a flat list: one row per clip while there are few, and lettered headers with
 * the clips of open sections below them from kSectionFrom clips on. A row holds an index into
 * _clips, or a negative one for a header, so rows and clips must be replaced together. New clips
 * go through apply(), which compares old and new rows by key to report a small change where it
 * can. toggleSection() changes only which letters are open and builds the rows again.
 */
#include "widgets/requests/clip_list_model.h"

#include <array>

namespace {

// "#" first, then "A" to "Z", then "~".
int sectionRank(const QString& letter)
{
    if (letter == QLatin1String("#"))
        return 0;
    // "A" gives 1 and "Z" gives 26. Whatever is neither "#" nor a single capital from A to Z ends
    // up in the last section.
    if (letter.size() == 1 && letter.at(0) >= u'A' && letter.at(0) <= u'Z')
        return 1 + (letter.at(0).unicode() - u'A');
    return 27;
}

QString sectionOfRank(int rank)
{
    if (rank == 0)
        return QStringLiteral("#");
    if (rank == 27)
        return QStringLiteral("~");
    // The reverse of sectionRank(): rank 3 gives "C".
    return QString(QChar(u'A' + rank - 1));
}

// Put before a header's letter in keyOf(), so that the header "A" is not mistaken for a clip whose
// id is "A".
const QChar kHeaderKeyMark(0x1);

}  // namespace

ClipListModel::ClipListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void ClipListModel::setClips(QList<ClipItem> clips)
{
    apply(std::move(clips));
}

std::vector<ClipListModel::Row> ClipListModel::rowsFor() const
{
    std::vector<Row> rows;
    if (!_sectioned) {
        rows.reserve(std::size_t(_clips.size()));
        for (int at = 0; at < int(_clips.size()); ++at)
            rows.push_back(Row{at, {}, 0});
        return rows;
    }
    std::array<std::vector<int>, 28> sections;
    // Clips are added in list order, so each section keeps the order the clips were given in.
    for (int at = 0; at < int(_letters.size()); ++at)
        sections[std::size_t(sectionRank(_letters.at(at)))].push_back(at);
    for (int rank = 0; rank < int(sections.size()); ++rank) {
        const std::vector<int>& members = sections[std::size_t(rank)];
        if (members.empty())
            continue;
        const QString letter = sectionOfRank(rank);
        // A closed section still gets its header with the full count. Letters B, A, B with only B
        // open give header A (1), header B (2), clip 0, clip 2. Empty sections get no row at all.
        rows.push_back(Row{-1, letter, int(members.size())});
        if (!_expanded.contains(letter))
            continue;
        for (const int clip : members)
            rows.push_back(Row{clip, {}, 0});
    }
    return rows;
}

QString ClipListModel::keyOf(const std::vector<Row>& rows, const QList<ClipItem>& clips, std::size_t at) const
{
    const Row& row = rows[at];
    return row.clip < 0 ? kHeaderKeyMark + row.letter : clips.at(row.clip).clipId();
}

void ClipListModel::apply(QList<ClipItem> clips)
{
    const bool sectioned = clips.size() >= kSectionFrom;
    // A sectioned list newly shown starts with every section closed.
    if (sectioned && !_sectioned)
        _expanded.clear();
    QStringList letters;
    if (sectioned) {
        letters.reserve(clips.size());
        for (const ClipItem& clip : clips) {
            // Letters are remembered by title across calls, so a refreshed list works out only
            // those of titles it has not met before.
            auto known = _letterOfTitle.constFind(clip.title());
            if (known == _letterOfTitle.constEnd())
                known = _letterOfTitle.insert(clip.title(), clip.sectionLetter());
            letters.append(*known);
        }
    }

    // The old rows index into the old clips, so both are kept until the comparison is done.
    const std::vector<Row> oldRows = std::move(_rows);
    const QList<ClipItem> oldClips = std::move(_clips);
    _clips = std::move(clips);
    _letters = std::move(letters);
    _sectioned = sectioned;
    // rowsFor() reads the clips, letters, section flag and open sections, so they must all be set
    // before this call.
    std::vector<Row> next = rowsFor();

    const std::size_t before = oldRows.size();
    const std::size_t after = next.size();
    const auto same = [&](std::size_t oldAt, std::size_t newAt) {
        return keyOf(oldRows, oldClips, oldAt) == keyOf(next, _clips, newAt);
    };
    // The first row that differs, and whether the rest lines up behind one row in or out.
    std::size_t first = 0;
    const std::size_t common = std::min(before, after);
    while (first < common && same(first, first))
        ++first;
    // Tells whether two tails hold the same keys and end together. For A B C turning into A C, the
    // first difference is at 1, and old row 2 onwards matches new row 1 onwards, so just row 1 was
    // removed.
    const auto restMatches = [&](std::size_t oldFrom, std::size_t newFrom) {
        for (; oldFrom < before && newFrom < after; ++oldFrom, ++newFrom) {
            if (!same(oldFrom, newFrom))
                return false;
        }
        return oldFrom == before && newFrom == after;
    };

    // The same keys in the same order mean that only contents can differ, so the views keep their
    // selection and scroll position.
    if (before == after && first == before) {
        _rows = std::move(next);
        if (after > 0)
            emit dataChanged(index(0), index(int(after) - 1));
        return;
    }
    if (after + 1 == before && restMatches(first + 1, first)) {
        beginRemoveRows({}, int(first), int(first));
        _rows = std::move(next);
        endRemoveRows();
    } else if (after == before + 1 && restMatches(first, first + 1)) {
        beginInsertRows({}, int(first), int(first));
        _rows = std::move(next);
        endInsertRows();
    } else {
        // More than one row in or out, or a new order, is not worked out further. A reset makes
        // views read everything again, so no dataChanged is needed after it.
        beginResetModel();
        _rows = std::move(next);
        endResetModel();
        return;
    }
    // Section counts and the songs' own fields may have changed.
    if (!_rows.empty())
        emit dataChanged(index(0), index(int(_rows.size()) - 1));
}

void ClipListModel::toggleSection(const QString& letter)
{
    int header = -1;
    for (int at = 0; at < int(_rows.size()); ++at) {
        if (_rows[std::size_t(at)].clip < 0 && _rows[std::size_t(at)].letter == letter) {
            header = at;
            break;
        }
    }
    if (header < 0)
        return;
    // The clips of an open section directly follow its header: header 4 with size 3 covers rows 5
    // to 7. The size is at least 1, as empty sections have no header, so the range is never empty.
    const int size = _rows[std::size_t(header)].sectionSize;
    if (_expanded.remove(letter)) {
        beginRemoveRows({}, header + 1, header + size);
        _rows = rowsFor();
        endRemoveRows();
    } else {
        _expanded.insert(letter);
        beginInsertRows({}, header + 1, header + size);
        _rows = rowsFor();
        endInsertRows();
    }
    // The header stays in its place, but its section has just opened or closed, so views are told
    // to draw it again.
    emit dataChanged(index(header), index(header));
}

int ClipListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant ClipListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(_rows.size()))
        return {};
    const Row& row = _rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.clip < 0 ? row.letter : _clips.at(row.clip).displayTitle();
    case ClipIdRole:
        return row.clip < 0 ? QString() : _clips.at(row.clip).clipId();
    case SectionRole:
        return row.clip < 0 ? row.letter : QString();
    default:
        return {};
    }
}

const ClipItem* ClipListModel::clipAt(int row) const
{
    if (row < 0 || row >= int(_rows.size()) || _rows[std::size_t(row)].clip < 0)
        return nullptr;
    // Points into _clips, so the pointer must not be kept past the next setClips().
    return &_clips.at(_rows[std::size_t(row)].clip);
}

std::optional<QString> ClipListModel::sectionAt(int row) const
{
    if (row < 0 || row >= int(_rows.size()) || _rows[std::size_t(row)].clip >= 0)
        return std::nullopt;
    return _rows[std::size_t(row)].letter;
}

int ClipListModel::sectionCount(int row) const
{
    if (row < 0 || row >= int(_rows.size()))
        return 0;
    // Clip rows carry a size of 0, so only headers give a count.
    return _rows[std::size_t(row)].sectionSize;
}

std::optional<int> ClipListModel::firstTileRow() const
{
    if (_rows.empty())
        return std::nullopt;
    // Without sections row 0 is a clip; with all of them closed it is the first header.
    if (!_sectioned || _expanded.isEmpty())
        return 0;
    for (int at = 0; at < int(_rows.size()); ++at) {
        if (_rows[std::size_t(at)].clip >= 0)
            return at;
    }
    // Reached when the open letters no longer have any clips, because _expanded can keep a letter
    // whose section has gone.
    return 0;
}
