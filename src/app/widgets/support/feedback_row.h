#pragma once

#include "widgets/support/support_row.h"

#include <optional>
#include <QCoroFwd>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

// A written note sent through the engine, optionally with the reference
// code of the last diagnostics sent. The note stays in the field until it
// is sent.
class FeedbackRow final : public SupportRow {
    Q_OBJECT

public:
    static inline const QString kTextFieldKey = QStringLiteral("feedback_text_field");
    static inline const QString kWhatHappensKey = QStringLiteral("feedback-what-happens-note");
    static inline const QString kAttachKey = QStringLiteral("attach_diag_ref_switch");
    static inline const QString kButtonKey = QStringLiteral("send_feedback_button");
    static inline const QString kEmptyNoteKey = QStringLiteral("feedback-empty-note");
    static inline const QString kFailedKey = QStringLiteral("feedback_failed_snackbar");
    static constexpr qsizetype kMaxNoteBytes = 8192;

    // `referenceCode` is the code the note may carry; none offers no switch.
    FeedbackRow(SupportServices& services, std::optional<QString> referenceCode, QWidget* parent = nullptr);

    void setReferenceCode(std::optional<QString> referenceCode);

protected:
    void press() override;
    [[nodiscard]] bool canPress() const override { return _hasText; }
    void refreshContent() override;

private:
    QCoro::Task<void> submit(QString note, std::optional<QString> reference);
    void onTextChanged();

    std::optional<QString> _referenceCode;
    bool _hasText = false;
    QPlainTextEdit* _text;
    QCheckBox* _attach;
    QLabel* _emptyNote;
};
