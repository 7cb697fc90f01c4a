/*
 * Builds and classifies install ids by their text alone. uuid4Of() turns 16 random bytes into a
 * UUID, the mint functions replace its first hex digit with a class letter, and installIdClass()
 * reads that letter back. A sentinel, the letter followed by zeros, counts as typed but not as
 * mintable.
 */
#include "services/identity/install_ids.h"

#include "utils/argument_error.h"

#include <stdexcept>

namespace {

// Holds 35 characters, so one class letter in front gives the full 36.
const QString kSentinelTail = QStringLiteral("0000000-0000-0000-0000-000000000000");

bool isLowerHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

// Checks length, hyphens and lower-case hex digits but not the version or variant digits, which is
// why a sentinel passes.
bool hasCanonicalUuidShape(const QString& id)
{
    if (id.size() != 36)
        return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? id[i] != u'-' : !isLowerHex(id[i]))
            return false;
    }
    return true;
}

}  // namespace

bool isStoredInstallClass(const QString& installClass)
{
    return installClass == InstallClasses::kReal || installClass == InstallClasses::kSynthetic;
}

QChar installClassChar(const QString& installClass)
{
    if (installClass == InstallClasses::kReal)
        return u'a';
    if (installClass == InstallClasses::kSynthetic)
        return u'b';
    throw ArgumentError(QStringLiteral("installClass"), installClass,
                        QStringLiteral("unknown identity class — expected one of [real, synthetic]"));
}

QString installSentinelAccountId(const QString& installClass)
{
    return QString(installClassChar(installClass)) + kSentinelTail;
}

bool isTypedInstallId(const QString& id)
{
    // The shape test must come first, since it keeps id[0] from being read on an empty string.
    return hasCanonicalUuidShape(id) && (id[0] == u'a' || id[0] == u'b');
}

std::optional<QString> installIdClass(const QString& id)
{
    if (!isTypedInstallId(id))
        return std::nullopt;
    return id[0] == u'a' ? InstallClasses::kReal : InstallClasses::kSynthetic;
}

bool isSentinelInstallId(const QString& id)
{
    return isTypedInstallId(id) && id.mid(1) == kSentinelTail;
}

bool isMintableInstallId(const QString& id)
{
    return isTypedInstallId(id) && !isSentinelInstallId(id);
}

QString rawUuid4() { return uuid4Of(SecureRandom::bytes); }

QString uuid4Of(const SecureRandom::Source& random)
{
    QByteArray bytes = random(16);
    if (bytes.size() != 16)
        throw std::runtime_error("the secure random source gave the wrong number of bytes");
    // The masks set the version and variant bits: 0xF7 in byte 6 becomes 0x47, so the third group
    // starts with 4, and 0xFF in byte 8 becomes 0xBF, so the fourth starts with b.
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    QString text;
    text.reserve(36);
    for (int i = 0; i < bytes.size(); ++i) {
        // Two digits per byte put these hyphens at text positions 8, 13, 18 and 23, as
        // hasCanonicalUuidShape() expects.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.append(u'-');
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text.append(QChar(kHex[byte >> 4]));
        text.append(QChar(kHex[byte & 0x0F]));
    }
    return text;
}

QString mintTypedInstallId(const QString& installClass, const SecureRandom::Source& random)
{
    return QString(installClassChar(installClass)) + uuid4Of(random).mid(1);
}

QString mintUnpersistedInstallId()
{
    // The letter "f" is no class letter, so isTypedInstallId() rejects this id and load() would
    // re-mint it if it were ever stored.
    return QStringLiteral("f") + rawUuid4().mid(1);
}
