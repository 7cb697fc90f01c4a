#pragma once

#include <QString>

// The banner of a library scan that stopped before every song was prepared.
struct ScanHaltCopy {
    QString body;
    QString title;

    bool operator==(const ScanHaltCopy&) const = default;
};
