#pragma once

#include "platform/secure_random.h"

#include <QString>

#include <optional>

// Typed install ids: a lower-case version-4 UUID whose first hex digit is the
// install class letter ("a" real, "b" synthetic).
namespace InstallClasses {
inline const QString kReal = QStringLiteral("real");
inline const QString kSynthetic = QStringLiteral("synthetic");
inline const QString kUnpersisted = QStringLiteral("unpersisted");
}  // namespace InstallClasses

// Real or synthetic: the classes an install id is minted and stored for.
[[nodiscard]] bool isStoredInstallClass(const QString& installClass);
// The class letter; raises `ArgumentError` for any class but real and synthetic.
[[nodiscard]] QChar installClassChar(const QString& installClass);
[[nodiscard]] QString installSentinelAccountId(const QString& installClass);
[[nodiscard]] bool isTypedInstallId(const QString& id);
[[nodiscard]] std::optional<QString> installIdClass(const QString& id);
[[nodiscard]] bool isSentinelInstallId(const QString& id);
[[nodiscard]] bool isMintableInstallId(const QString& id);
// A typed id of the class, from 16 bytes of `random`.
[[nodiscard]] QString mintTypedInstallId(const QString& installClass,
                                         const SecureRandom::Source& random = SecureRandom::bytes);
[[nodiscard]] QString mintUnpersistedInstallId();
// A random version-4 UUID in lower-case canonical form.
[[nodiscard]] QString rawUuid4();
// The same, from 16 bytes of `random`.
[[nodiscard]] QString uuid4Of(const SecureRandom::Source& random);
