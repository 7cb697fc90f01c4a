#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

// Laid-out single-line texts by font and text, kept between frames so a
// repaint only draws glyphs. Texts are always plain: engine and library
// names are never read as markup. Emptied when it outgrows its capacity.
class StaticTextCache final {
public:
    static constexpr int kCapacity = 4096;

    [[nodiscard]] const QStaticText& text(const QString& text, const QFont& font);
    [[nodiscard]] int size() const { return int(_texts.size()); }

    // The one cache of the painting thread.
    static StaticTextCache& shared();

private:
    // By value: a font's key string is far dearer to build than the font's hash.
    struct Key {
        QFont font;
        QString text;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) noexcept { return qHashMulti(seed, key.font, key.text); }
    };

    QHash<Key, QStaticText> _texts;
};
