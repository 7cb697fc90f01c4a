#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where a song's theme matching stands, and why it fell short if it did.
struct CompletionSteering {
    QString source;
    std::optional<QString> shortfallReason;
    std::optional<QString> shortfallCode;
    QStringList shortfallStages;

    bool operator==(const CompletionSteering&) const = default;
};
