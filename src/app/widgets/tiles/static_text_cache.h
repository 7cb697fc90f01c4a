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
    QHash<QString, QStaticText> _texts;
};
