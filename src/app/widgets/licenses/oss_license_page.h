#pragma once

#include "services/licenses/license_registry.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QPlainTextEdit;

// The open-source licence page: every package the licence registry names,
// and beside it the licence text of the package chosen, as plain text.
class OssLicensePage final : public QDialog {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("oss-license-page");
    static inline const QString kPackagesKey = QStringLiteral("oss-license-packages");
    static inline const QString kTextKey = QStringLiteral("oss-license-text");

    // One row per package of each entry, in the entries' order.
    explicit OssLicensePage(QList<LicenseEntry> entries, QWidget* parent = nullptr);

    [[nodiscard]] QStringList packages() const;

private:
    void showPackage(int row);

    // For each row of the list, the entry its text comes from.
    QList<LicenseEntry> _entries;
    QList<qsizetype> _entryOfRow;
    QListWidget* _packages;
    QPlainTextEdit* _text;
};
