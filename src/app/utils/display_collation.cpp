#include "utils/display_collation.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace {

// Every folded character lies below U+0180.
constexpr char16_t kFoldLimit = 0x0180;

struct FoldRule {
    const char* replacement;
    std::u16string_view characters;
};

using FoldTable = std::array<const char*, kFoldLimit>;

constexpr FoldTable buildFoldTable()
{
    constexpr FoldRule rules[] = {
        {"a", u"\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u0101\u0103\u0105"},
        {"ae", u"\u00E6"},
        {"c", u"\u00E7\u0107\u0109\u010B\u010D"},
        {"d", u"\u010F\u0111\u00F0"},
        {"e", u"\u00E8\u00E9\u00EA\u00EB\u0113\u0115\u0117\u0119\u011B"},
        {"g", u"\u011D\u011F\u0121\u0123"},
        {"h", u"\u0125\u0127"},
        {"i", u"\u00EC\u00ED\u00EE\u00EF\u0129\u012B\u012D\u012F\u0131"},
        {"j", u"\u0135"},
        {"k", u"\u0137"},
        {"l", u"\u013A\u013C\u013E\u0142"},
        {"n", u"\u00F1\u0144\u0146\u0148"},
        {"o", u"\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8\u014D\u014F\u0151"},
        {"oe", u"\u0153"},
        {"r", u"\u0155\u0157\u0159"},
        {"s", u"\u015B\u015D\u015F\u0161"},
        {"ss", u"\u00DF"},
        {"t", u"\u0163\u0165\u0167"},
        {"th", u"\u00FE"},
        {"u", u"\u00F9\u00FA\u00FB\u00FC\u0169\u016B\u016D\u016F\u0171\u0173"},
        {"w", u"\u0175"},
        {"y", u"\u00FD\u00FF\u0177"},
        {"z", u"\u017A\u017C\u017E"},
    };
    FoldTable table{};
    for (const FoldRule& rule : rules) {
        for (char16_t character : rule.characters)
            table[character] = rule.replacement;
    }
    return table;
}

constexpr FoldTable kFoldTable = buildFoldTable();

constexpr int foldedCharacterCount()
{
    int count = 0;
    for (const char* replacement : kFoldTable)
        count += replacement ? 1 : 0;
    return count;
}
static_assert(foldedCharacterCount() == 91, "a character of the fold table is listed twice or missing");

bool isAsciiLowerAlnum(QChar character)
{
    const char16_t unit = character.unicode();
    return (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9');
}

bool isFoldable(char16_t unit)
{
    return unit < kFoldLimit && kFoldTable[unit] != nullptr;
}

// Below U+0180 a character's full lower case is its simple lower case, one
// unit long, except for U+0130 (capital I with dot), whose full lower case
// is two characters.
constexpr char16_t kSimpleLowerLimit = 0x0180;
constexpr char16_t kDottedCapitalI = 0x0130;

// Lower-cases and folds in one pass when every character lies below
// U+0180; none when the text needs the full Unicode rules.
std::optional<QString> foldSimpleText(const QString& text)
{
    QString folded;
    folded.reserve(text.size() + 4);
    for (QChar character : text) {
        char16_t unit = character.unicode();
        if (unit >= kSimpleLowerLimit || unit == kDottedCapitalI)
            return std::nullopt;
        if (unit < 0x80) {
            if (unit >= u'A' && unit <= u'Z')
                unit = char16_t(unit + (u'a' - u'A'));
        } else {
            unit = QChar::toLower(unit);
        }
        if (isFoldable(unit))
            folded.append(QLatin1String(kFoldTable[unit]));
        else
            folded.append(QChar(unit));
    }
    return folded;
}

}  // namespace

QString foldForCollation(const QString& text)
{
    if (auto folded = foldSimpleText(text))
        return *std::move(folded);
    const QString lower = text.toLower();
    QString folded;
    folded.reserve(lower.size() + 4);
    // Surrogate halves are never in the table, so walking UTF-16 units folds
    // exactly the same characters as walking code points.
    for (QChar character : lower) {
        if (isFoldable(character.unicode()))
            folded.append(QLatin1String(kFoldTable[character.unicode()]));
        else
            folded.append(character);
    }
    return folded;
}

QString collationKey(const QString& text)
{
    QString key = foldForCollation(text);
    qsizetype end = key.size();
    while (end > 0 && key.at(end - 1).isSpace())
        --end;
    qsizetype start = 0;
    while (start < end && !isAsciiLowerAlnum(key.at(start)))
        ++start;
    if (start == end) {
        // No letter or digit: the trimmed text is the key.
        start = 0;
        while (start < end && key.at(start).isSpace())
            ++start;
    }
    key.truncate(end);
    key.remove(0, start);
    return key;
}
