#pragma once

#include <QByteArray>
#include <QString>

// One file of a ZIP archive: its name inside the archive and its bytes.
struct ZipEntry {
    QString name;
    QByteArray data;
};
