#pragma once

#include <QString>
#include <QWidget>

class Clipboard;
class QLabel;
class QPushButton;

// The technical details of a failure, folded behind a "Details" toggle and,
// once expanded, shown as selectable monospace text with a button that
// copies them. Details that are blank take no space.
class FailureDetails final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kToggleKey = QStringLiteral("failure_details_toggle");
    static inline const QString kBodyKey = QStringLiteral("failure_details_body");
    static inline const QString kCopyKey = QStringLiteral("failure_details_copy");

    enum class CopyResult { notYetCopied, copied, copyFailed };

    FailureDetails(const QString& details, bool initiallyExpanded, Clipboard& clipboard, QWidget* parent = nullptr);

    [[nodiscard]] const QString& details() const { return _details; }
    // New details reset the copy result; the expanded state stays.
    void setDetails(const QString& details);
    [[nodiscard]] bool isExpanded() const { return _expanded; }
    [[nodiscard]] CopyResult copyResult() const { return _copyResult; }

private:
    void toggle();
    void copy();
    void refresh();

    Clipboard& _clipboard;
    QString _details;
    bool _expanded;
    CopyResult _copyResult = CopyResult::notYetCopied;
    QPushButton* _toggle;
    QLabel* _body;
    QPushButton* _copy;
};
