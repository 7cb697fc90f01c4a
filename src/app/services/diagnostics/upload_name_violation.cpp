/*
 * Judges an entry by its last path component alone, ignoring case and never looking at the
 * contents. The first rule that matches supplies the refusal.
 */
#include "services/diagnostics/upload_name_violation.h"

#include <QStringList>

std::optional<QString> uploadNameViolation(const QString& entryName)
{
    static const QStringList kAudioExtensions = {
        QStringLiteral(".wav"), QStringLiteral(".flac"), QStringLiteral(".mp3"), QStringLiteral(".ogg"),
        QStringLiteral(".m4a"), QStringLiteral(".aiff"), QStringLiteral(".opus"), QStringLiteral(".webm"),
    };
    static const QStringList kLyricTextExtensions = {QStringLiteral(".txt"), QStringLiteral(".json"), QStringLiteral(".srt")};

    QString base = entryName;
    base.replace(u'\\', u'/');
    base = base.mid(base.lastIndexOf(u'/') + 1).toLower();
    // The extension starts at the last dot, dot included, so "Lyrics.Final.JSON" gives ".json" and
    // is refused for containing "lyric". A name without a dot has an empty extension, which
    // matches no rule.
    const qsizetype dot = base.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : base.mid(dot);

    if (kAudioExtensions.contains(extension))
        return QStringLiteral("audio-extension name not permitted in a diagnostic bundle: ") + entryName;
    if (extension == QStringLiteral(".lrc"))
        return QStringLiteral("lyric file (.lrc) not permitted in a diagnostic bundle: ") + entryName;
    if (base.contains(QStringLiteral("lyric")) && kLyricTextExtensions.contains(extension))
        return QStringLiteral("lyric-bearing text file not permitted in a diagnostic bundle: ") + entryName;
    return std::nullopt;
}
