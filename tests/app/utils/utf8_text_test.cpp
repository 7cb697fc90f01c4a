/*
 * Compares a UTF-8 encoder and decoder that work on blocks of ASCII with Qt's own results. The
 * cases move wide characters to the start, the end and the border of a block, where a block-wise
 * loop and its one-by-one remainder meet. Encoding takes two steps: first ask for the length, then
 * write into a buffer of that size. Two further functions write only the ASCII at the front of a
 * text and return how much that was, and one of them does so in ranges side by side.
 */
#include "utils/utf8_text.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What `encode` writes into the room `encodedLength` asks for, checked to fill it.
QByteArray encoded(const QString& text)
{
    std::vector<char> out(Utf8Text::encodedLength(text));
    const char* const end = Utf8Text::encode(text, out.data());
    // The returned end must match the length asked for: a smaller one would leave unwritten zeros
    // in the result, a larger one would mean a write past the buffer.
    EXPECT_EQ(end, out.data() + out.size());
    return QByteArray(out.data(), qsizetype(out.size()));
}

// Qt's own encoder is the reference: the same bytes, ASCII blocks or not.
TEST(Utf8TextTest, WritesWhatQtWritesWhereverTheNonAsciiFalls)
{
    // 32 characters, so a block is 16. Cutting at 15 puts the next character last in the first
    // block, and cutting at 16 puts it first in the second.
    const QString ascii = QStringLiteral("0123456789abcdefghijklmnopqrstuv");  // two blocks
    // One character in two UTF-16 units and four UTF-8 bytes; after 15 ASCII characters its halves
    // fall into different blocks.
    const QString pair = QString::fromUtf16(u"\U0001F3B5");
    // The last case uses the borders of the encoding: U+0080 is the first character with two
    // bytes, U+07FF the last, and U+0800 the first with three.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"shorter than a block", QStringLiteral("abc")},
        {"whole blocks", ascii + ascii},
        {"a tail after the blocks", ascii + QStringLiteral("xyz")},
        {"two bytes first", QString::fromUtf16(u"\u00e9") + ascii},
        {"two bytes at the end of a block", ascii.left(15) + QString::fromUtf16(u"\u00e9") + ascii},
        {"three bytes at the start of the second block", ascii.left(16) + QString::fromUtf16(u"\u2014") + ascii},
        {"a pair across blocks", ascii.left(15) + pair + ascii},
        {"a pair at the end", ascii + pair},
        {"only non-ASCII", QString::fromUtf16(u"\u00fc\u4e2d\u6587\u00df") + pair + pair},
        {"a byte the block check sees as high", QString(QChar(0x80)) + ascii + QString(QChar(0x7FF)) + QString(QChar(0x800))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encoded(c.text), c.text.toUtf8());
        // The leading ASCII alone: up to the first wide character, or all of an ASCII text.
        qsizetype firstWide = 0;
        // Counted one unit at a time, as a plain check on the block-wise count.
        while (firstWide < c.text.size() && c.text[firstWide].unicode() < 0x80)
            ++firstWide;
        // One byte per UTF-16 unit is enough, as an ASCII character takes exactly one.
        std::vector<char> ascii(std::size_t(c.text.size()));
        const std::size_t written = Utf8Text::encodeLeadingAscii(c.text, ascii.data());
        EXPECT_EQ(written, std::size_t(firstWide));
        // For ASCII, Latin-1 and UTF-8 have the same bytes.
        EXPECT_EQ(QByteArray(ascii.data(), qsizetype(written)), c.text.left(firstWide).toLatin1());
    }
}

// A long text is written in ranges side by side: the count stops at the
// earliest wide character, wherever the ranges fall.
TEST(Utf8TextTest, TheLeadingAsciiOfALongTextWrittenSideBySideStopsAtTheFirstWideCharacter)
{
    constexpr qsizetype kLength = 1'500'000;
    // The characters start out undefined, so the loop below has to set each one.
    QString base(kLength, Qt::Uninitialized);
    for (qsizetype at = 0; at < kLength; ++at)
        base[at] = QChar(char16_t('a' + at % 26));
    // The last case lists the later position first, so the expected count comes from the smallest
    // position and not from the first in the list.
    const struct {
        const char* name;
        std::vector<qsizetype> wide;
    } cases[] = {
        {"all ASCII", {}},
        {"first", {0}},
        {"in the last range", {kLength - 3}},
        {"in two ranges", {kLength / 3 + 5, kLength - 100}},
        {"two in the last range", {kLength - 50, kLength - 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = base;
        // Starts at the full length, which remains the expected count when no wide character is
        // put in.
        qsizetype firstWide = kLength;
        for (const qsizetype at : c.wide) {
            text[at] = QChar(0x00e9);
            firstWide = std::min(firstWide, at);
        }
        // Has room for the whole text, though only the bytes before the first wide character are
        // compared.
        std::vector<char> out(static_cast<std::size_t>(kLength));
        const std::size_t written = Utf8Text::encodeLeadingAsciiSideBySide(text, out.data());
        // Stops the test on a wrong count, as the next check reads that many bytes from the
        // buffer.
        ASSERT_EQ(written, std::size_t(firstWide));
        // A plain comparison keeps a failure from printing both arrays of up to 1.5 million bytes.
        EXPECT_TRUE(QByteArray(out.data(), qsizetype(written)) == text.left(firstWide).toLatin1());
    }
}

TEST(Utf8TextTest, AnUnpairedSurrogateBecomesTheReplacementCharacter)
{
    // The UTF-8 form of U+FFFD.
    const QByteArray replacement = QByteArray("\xEF\xBF\xBD");
    const QString ascii = QStringLiteral("0123456789abcdefghij");
    // A lone half costs only itself. In the last case the first high half is replaced, while the
    // second still pairs with the low half after it and becomes U+1F3B5, written F0 9F 8E B5.
    const struct {
        const char* name;
        QString text;
        QByteArray utf8;
    } cases[] = {
        {"a high one at the end", ascii + QChar(0xD83C), ascii.toUtf8() + replacement},
        {"a high one before ASCII", QString(QChar(0xD83C)) + ascii, replacement + ascii.toUtf8()},
        {"a low one alone", ascii + QChar(0xDFB5) + ascii, ascii.toUtf8() + replacement + ascii.toUtf8()},
        {"two high ones", QString(QChar(0xD83C)) + QChar(0xD83C) + QChar(0xDFB5),
         replacement + QByteArray("\xF0\x9F\x8E\xB5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encoded(c.text), c.utf8);
    }
}

// Qt's decoder is the reference, malformed input included.
TEST(Utf8TextTest, ReadsWhatQtReadsWhereverTheNonAsciiFalls)
{
    const std::string ascii = "0123456789abcdefghijklmnopqrstuv";
    // The last three are malformed: a continuation byte with nothing before it, a three-byte
    // sequence without its last byte, and "/" written in two bytes.
    const struct {
        const char* name;
        std::string utf8;
    } cases[] = {
        {"empty", ""},
        {"shorter than a block", "abc"},
        {"whole blocks and a tail", ascii + ascii + "xyz"},
        {"two bytes first", "\xC3\xA9" + ascii},
        {"two bytes across a block's end", ascii.substr(0, 15) + "\xC3\xA9" + ascii},
        {"four bytes in the tail", ascii + "\xF0\x9F\x8E\xB5"},
        {"a stray continuation byte", ascii + "\x80" + ascii},
        {"a sequence cut short", ascii + "\xE2\x80"},
        {"an overlong form", "\xC0\xAF" + ascii},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // How many replacement characters malformed bytes turn into is left to Qt; the two only
        // have to agree.
        EXPECT_EQ(Utf8Text::toQString(c.utf8), QString::fromUtf8(c.utf8.data(), qsizetype(c.utf8.size())));
    }
}

}  // namespace
