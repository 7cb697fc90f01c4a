#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>

// The engine's report that the graphics card is not being used. Read
// leniently: what cannot be used is absent, and only a missing kind means
// there is no defect.
class GpuInstallDefect final {
public:
    static inline const QString kUnknownEvidence = QStringLiteral("unknown");

    GpuInstallDefect(QString kind, QStringList gpuNames, QString evidenceSource, std::optional<QString> torchVersion,
                     std::optional<QString> torchCudaBuild);

    // None unless `value` is an object with a non-blank text `kind`.
    static std::optional<GpuInstallDefect> fromJson(simdjson::dom::element value);

    [[nodiscard]] const QString& kind() const { return _kind; }
    [[nodiscard]] const QStringList& gpuNames() const { return _gpuNames; }
    [[nodiscard]] const QString& evidenceSource() const { return _evidenceSource; }
    [[nodiscard]] const std::optional<QString>& torchVersion() const { return _torchVersion; }
    [[nodiscard]] const std::optional<QString>& torchCudaBuild() const { return _torchCudaBuild; }

    // The identity under which a defect is held and shown once.
    [[nodiscard]] QString signature() const;
    [[nodiscard]] QString displayName() const;

    bool operator==(const GpuInstallDefect&) const = default;

private:
    QString _kind;
    QStringList _gpuNames;
    QString _evidenceSource;
    std::optional<QString> _torchVersion;
    std::optional<QString> _torchCudaBuild;
};
