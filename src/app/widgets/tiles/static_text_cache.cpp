/*
 * Prepares each text once per font and hands out the kept copy.
 */
#include "widgets/tiles/static_text_cache.h"

#include <QTransform>

// The reference is good only until the next new text: an insert can move entries, and a full cache
// is emptied first.
const QStaticText& StaticTextCache::text(const QString& text, const QFont& font)
{
    const Key key{font, text};
    if (const auto found = _texts.constFind(key); found != _texts.constEnd())
        return *found;
    if (_texts.size() >= kCapacity)
        _texts.clear();
    QStaticText prepared(text);
    prepared.setTextFormat(Qt::PlainText);
    prepared.setPerformanceHint(QStaticText::AggressiveCaching);
    prepared.prepare(QTransform(), font);
    return *_texts.insert(key, prepared);
}

StaticTextCache& StaticTextCache::shared()
{
    static StaticTextCache cache;
    return cache;
}
