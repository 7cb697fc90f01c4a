/*
 * Writes entries into an archive and reads them back, through the support reader and through
 * Python, so that the encoder is not its own judge. The tests pin entry order, names, contents,
 * header fields, checksum and the limit on the entry count.
 */
#include "utils/stored_zip.h"

#include "support/zip_reader.h"
#include "utils/format_error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(StoredZipTest, CommonToolsOpenStoredEntriesWithUtf8NamesInOrder)
{
    const QList<ZipEntry> entries = {
        {QStringLiteral("MANIFEST.txt"), QByteArray("Quorbel diagnostic bundle")},
        {QStringLiteral("app/empty.log"), QByteArray()},
        {QStringLiteral("app_log/Mötley Crüe – notes.jsonl"), QByteArray("{\"a\":1}\n")},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("archive.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeStoredZip(entries));
    // Closing flushes what QFile still buffers, so both readers below find the whole archive on
    // disk.
    file.close();

    QString output;
    EXPECT_TRUE(ZipReader::pythonAccepts(path, &output)) << output.toStdString();
    QString error;
    const QList<ZipReader::Entry> read = ZipReader::readFile(path, &error);
    ASSERT_EQ(read.size(), entries.size()) << error.toStdString();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        SCOPED_TRACE(entries[index].name.toStdString());
        EXPECT_EQ(read[index].name, entries[index].name);
        EXPECT_EQ(read[index].data, entries[index].data);
        // Method 0 is stored, and flag bit 11 (0x0800) declares the name UTF-8; without it a
        // reader may decode the umlauts in a legacy code page.
        EXPECT_EQ(read[index].method, 0);
        EXPECT_EQ(read[index].flags, 0x0800);
    }
}

TEST(StoredZipTest, MoreEntriesThanTheFormatCountsAreRefusedNotWrapped)
{
    // The format counts entries in 16 bits: 65536 would wrap to 0, while 65535 still fits.
    QList<ZipEntry> entries(65536, ZipEntry{QStringLiteral("e"), QByteArray()});
    EXPECT_THROW((void)encodeStoredZip(entries), FormatError);
    entries.removeLast();
    EXPECT_EQ(ZipReader::read(encodeStoredZip(entries)).size(), 65535);
}

TEST(StoredZipTest, KnownChecksumOfTheStandardCrc)
{
    const QList<ZipReader::Entry> read = ZipReader::read(encodeStoredZip({{QStringLiteral("a"), QByteArray("123456789")}}));
    ASSERT_EQ(read.size(), 1);
    // This is the well-known CRC-32 check value for the digits 1 to 9.
    EXPECT_EQ(read[0].crc, 0xCBF43926u);
}
