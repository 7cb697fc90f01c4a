#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One licence as the licence page lists it: the packages it covers and its
// whole text, shown as plain paragraphs split at line breaks.
struct LicenseEntry {
    QStringList packages;
    QString text;
};

// The process's list of licence sources. Each collector runs whenever the
// licence page gathers the licences, so a source may read its text afresh.
namespace LicenseRegistry {
using Collector = std::function<QList<LicenseEntry>()>;

void addCollector(Collector collector);
// Every collector's entries, in the order the collectors were added.
[[nodiscard]] QList<LicenseEntry> collect();
}  // namespace LicenseRegistry
