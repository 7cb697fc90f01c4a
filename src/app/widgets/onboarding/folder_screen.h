#pragma once

#include "widgets/onboarding/folder_screen_view.h"

#include <QWidget>

class ElidedLabel;
class OnboardingErrorLine;
class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class ResumeBanner;

// The first screen of the wizard: where the music is. The folder is picked
// with the platform's picker or typed; the field holds the folder's text for
// the whole wizard, also while another screen shows.
class FolderScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kPathDisplayKey = QStringLiteral("onboarding-path-display");
    static inline const QString kChooseFolderKey = QStringLiteral("onboarding-choose-folder");
    static inline const QString kPathFieldKey = QStringLiteral("onboarding-path-field");
    static inline const QString kManualToggleKey = QStringLiteral("onboarding-manual-toggle");
    static inline const QString kPickerErrorKey = QStringLiteral("onboarding-picker-error");
    static inline const QString kPathErrorKey = QStringLiteral("onboarding-path-error");
    static inline const QString kScanButtonKey = QStringLiteral("onboarding-scan-button");
    static inline const QString kUploadDisclosureKey = QStringLiteral("onboarding-upload-disclosure");

    explicit FolderScreen(QWidget* parent = nullptr);

    // The folder text; its edits come as `pathEdited`.
    [[nodiscard]] QLineEdit* pathField() const { return _pathField; }
    void showView(const FolderScreenView& view);

signals:
    void pathEdited();
    void chooseFolderPressed();
    void manualTogglePressed();
    void scanPressed();
    void skipPressed();
    void resumePressed(const QString& directory);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QWidget* buildPickerRow();
    void fitActionRow();

    ResumeBanner* _resume;
    QWidget* _pickerRow;
    QFrame* _pathDisplay;
    QLabel* _folderIcon;
    ElidedLabel* _pathText;
    QLineEdit* _pathField;
    QLabel* _engineElsewhereNote;
    QLabel* _pickerUnavailableNote;
    OnboardingErrorLine* _pickerError;
    OnboardingErrorLine* _pathError;
    QPushButton* _manualToggle;
    QBoxLayout* _actionRow;
    QPushButton* _skip;
    QPushButton* _scan;
    bool _pathMarked = false;
    bool _pathFilled = false;
};
