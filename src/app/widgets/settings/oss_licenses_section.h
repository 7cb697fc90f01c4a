#pragma once

#include "services/licenses/oss_licenses.h"

#include <QCoroFwd>
#include <QPointer>
#include <QWidget>

class OssLicensePage;
class ProgressRing;
class QLabel;
class QToolButton;
class SettingsLinkRow;

// "About": a row that expands to "Open-source licenses", which checks the
// notices and opens the licence page; while it works the row is disabled,
// and a failure says "Couldn't load the licenses. Try again.".
class OssLicensesSection final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kAboutKey = QStringLiteral("settings-about");
    static inline const QString kLicencesKey = QStringLiteral("settings-open-source-licences");
    static inline const QString kFailedKey = QStringLiteral("settings-open-source-licences-failed");
    static inline const QString kFailed = QStringLiteral("Couldn't load the licenses. Try again.");

    explicit OssLicensesSection(QWidget* parent = nullptr, OssLicenses::LoadNotices load = OssLicenses::loadBundledNotices);

    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool failed() const { return _failed; }
    // The licence page this section opened last, while it is open.
    [[nodiscard]] OssLicensePage* openPage() const { return _page; }

private:
    QCoro::Task<void> openLicences();
    void render();

    OssLicenses::LoadNotices _load;
    bool _loading = false;
    bool _failed = false;
    QToolButton* _about;
    QWidget* _content;
    SettingsLinkRow* _licences;
    ProgressRing* _progress;
    QLabel* _failedLine;
    QPointer<OssLicensePage> _page;
};
