#pragma once

#include <QStringList>
#include <QWidget>

// A tip's text as plain text on at most four lines, the last one cut with an
// ellipsis when the text runs longer.
class TutorialTipText final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxLines = 4;

    explicit TutorialTipText(QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return _text; }
    // The lines shown at `width`.
    [[nodiscard]] QStringList linesAt(int width) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
};
