#pragma once

#include <QWidget>

#include <functional>

class ProviderRegistry;

// Stands where the home dashboard goes until it is built: its title, and
// the host's guest access, and the settings panel that the dashboard's
// status header opens, shown open.
class HomeStandInPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kObjectName = QStringLiteral("home-page");

    HomeStandInPage(const ProviderRegistry& providers, std::function<void(const QString& address)> settingsSave,
                    QWidget* parent = nullptr);
};
