#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Carries the app shell's tab switch to the code that starts mixes. The shell
// places one on itself; code that finds none above it does not switch tabs.
class MixLauncher final : public QObject {
    Q_OBJECT

public:
    using SelectTab = std::function<void(const QString& label)>;

    static inline const QString kObjectName = QStringLiteral("mix-launcher");

    // Lives as long as `frame`, the widget the launcher is placed on.
    MixLauncher(SelectTab selectTab, QWidget* frame);

    void selectTab(const QString& label) const;

    // The nearest launcher placed on `context` or on one of its ancestors, or null.
    [[nodiscard]] static MixLauncher* maybeOf(const QWidget* context);

private:
    SelectTab _selectTab;
};
