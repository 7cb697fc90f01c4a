#pragma once

#include <QWidget>

// The application's top-level view in the host window.
class AppRootView final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("app-root-view");

    explicit AppRootView(QWidget* parent = nullptr);
};
