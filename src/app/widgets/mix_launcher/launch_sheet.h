#pragma once

#include <QCoroFwd>
#include <QPointer>
#include <QString>

class OverlayDialog;
class OverlayHost;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The frame of the launcher's question and picker sheets: a bottom sheet on
// the page's overlay with a column body, awaited until it closes.
namespace LaunchSheet {

inline constexpr double kMaxHeightShare = 0.9;

struct Frame {
    OverlayDialog* dialog = nullptr;
    QWidget* body = nullptr;
    QVBoxLayout* column = nullptr;
};

// A sheet keyed `key` with an empty body column.
[[nodiscard]] Frame make(const QString& key, double maxHeightShare = kMaxHeightShare);
// A plain-text title line at the top of the body; `key` may be empty.
QLabel* addTitle(const Frame& frame, const QString& text, const QString& key = {});
// A plain-text paragraph in the body; `key` may be empty.
QLabel* addText(const Frame& frame, const QString& text, const QString& key = {});
// The filled button of the action row.
QPushButton* makeFilled(QPushButton* button);

// Shows the sheet on `host` and completes once it closed (by an answer, by
// Escape or a press outside it, or with its page). Without a host nothing
// can show: the sheet is dropped at once, as if dismissed.
QCoro::Task<void> showAndWait(QPointer<OverlayHost> host, OverlayDialog* dialog);

}  // namespace LaunchSheet
