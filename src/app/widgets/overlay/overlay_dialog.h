#pragma once

#include "constants/palette.h"

#include <QFrame>
#include <QPointer>
#include <QRgb>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// A modal dialog inside the window: a title, scrollable content and a row of
// actions, shown by `OverlayHost` over a shade that keeps the page from
// input. Escape or a press on the shade closes it; Tab stays inside it.
class OverlayDialog final : public QFrame {
    Q_OBJECT

public:
    explicit OverlayDialog(const QString& key, QWidget* parent = nullptr);
    ~OverlayDialog() override;

    void setTitle(const QString& title);
    void setBackground(QRgb color);
    // The content scrolls when it is taller than the window allows.
    void setContent(QWidget* content);
    [[nodiscard]] QWidget* content() const { return _content; }
    // A text button in the action row; pressing it runs `onPressed`.
    QPushButton* addAction(const QString& label, const QString& key, std::function<void()> onPressed);
    // A text button that closes the dialog.
    QPushButton* addCloseAction(const QString& label, const QString& key);

    // Shows it as a bottom sheet: along the bottom edge, at most this share
    // of the window's height.
    void setBottomSheet(double maxHeightShare) { _sheetHeightShare = maxHeightShare; }
    [[nodiscard]] const std::optional<double>& sheetHeightShare() const { return _sheetHeightShare; }

    // Whether a press on the shade around it closes it (by default it does).
    void setDismissOnOutsidePress(bool dismiss) { _dismissOnOutsidePress = dismiss; }
    [[nodiscard]] bool dismissesOnOutsidePress() const { return _dismissOnOutsidePress; }

    // Its height at `width` when nothing limits it.
    [[nodiscard]] int preferredHeight(int width) const;
    [[nodiscard]] bool isClosed() const { return _closed; }
    // Gives the focus to its first control, else to itself.
    void focusFirst();
    // Scrolls its content so that `child` shows, now and after the dialog
    // next changes size (a message that just appeared makes it grow).
    void keepInView(QWidget* child);
    // The dialog that `widget` is part of, or null.
    [[nodiscard]] static OverlayDialog* of(QWidget* widget);

public slots:
    // Emits `closed` once and goes; also what a press outside it does.
    void close();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb _background = Palette::kSurface;
    QVBoxLayout* _column;
    QLabel* _title;
    QScrollArea* _scroll;
    QHBoxLayout* _actions;
    QPointer<QWidget> _content;
    QPointer<QWidget> _inView;
    bool _closed = false;
    bool _dismissOnOutsidePress = true;
    std::optional<double> _sheetHeightShare;
};
