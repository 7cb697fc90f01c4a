#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// The engine's word that songs of an earlier scan still wait to be prepared.
// The default value is "not pending".
struct LibraryResumeState {
    bool pending = false;
    std::optional<qint64> remaining;  // none: waiting songs whose number is not known
    std::optional<QString> directory;

    bool operator==(const LibraryResumeState&) const = default;

    // The number of waiting songs, or "unknown".
    [[nodiscard]] QString remainingLabel() const { return remaining ? QString::number(*remaining) : QStringLiteral("unknown"); }

    // For logs.
    [[nodiscard]] QString toString() const
    {
        return QStringLiteral("LibraryResumeState(pending: ") + (pending ? QStringLiteral("true") : QStringLiteral("false"))
               + QStringLiteral(", remaining: ") + remainingLabel() + QStringLiteral(", directory: ")
               + directory.value_or(QStringLiteral("null")) + u')';
    }
};

inline size_t qHash(const LibraryResumeState& state, size_t seed = 0)
{
    return qHashMulti(seed, state.pending, state.remaining.value_or(-1), state.remaining.has_value(), state.directory.value_or(QString()),
                      state.directory.has_value());
}
