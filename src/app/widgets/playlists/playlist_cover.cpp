/*
 * Derives a playlist's cover colours and short text from its name alone, keeping no state, so
 * equal names give equal results on each call. Text is cut by grapheme, and a blank name falls
 * back to the note sign.
 */
#include "widgets/playlists/playlist_cover.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace PlaylistCover {

namespace {

const QString kNote = QStringLiteral("♪");

// An emoji or an accented letter can span several QChars, so taking just the first one could split
// it.
QString firstGrapheme(const QString& word)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    return word.left(end > 0 ? end : word.size());
}

}  // namespace

std::pair<QColor, QColor> colors(const QString& name)
{
    const QString key = name.trimmed().toLower();
    quint32 hash = 0;
    for (const QChar unit : key)
        hash = (hash * 31u + unit.unicode()) & 0x7FFFFFFFu;
    // "Ab" has the key "ab": 97 * 31 + 98 = 3105, and 3105 % 360 gives hue 225, with 263 as the
    // second hue.
    const int hue = int(hash % 360u);
    const int second = (hue + 38) % 360;
    return {QColor::fromHslF(hue / 360.0f, 0.55f, 0.46f), QColor::fromHslF(second / 360.0f, 0.62f, 0.24f)};
}

QString monogram(const QString& name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        letters += firstGrapheme(words.at(i)).toUpper();
    return letters.isEmpty() ? kNote : letters;
}

QString initial(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? kNote : firstGrapheme(trimmed).toUpper();
}

}  // namespace PlaylistCover
