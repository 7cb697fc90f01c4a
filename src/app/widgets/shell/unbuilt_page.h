#pragma once

#include <QWidget>

// Stands where a page of the application goes whose screen is not part of
// this build yet: it names the page and offers nothing of its feature.
class UnbuiltPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kTitleName = QStringLiteral("unbuilt-page-title");

    // `key` is the page's objectName; `name` is what the page is called.
    UnbuiltPage(const QString& key, const QString& name, QWidget* parent = nullptr);
};
