#pragma once

#include <QString>
#include <QWidget>

// Plain text wrapped to at most a few lines, the last one cut with an
// ellipsis when the text does not fit.
class ElidedText final : public QWidget {
    Q_OBJECT

public:
    ElidedText(const QString& text, int maxLines, QWidget* parent = nullptr);

    [[nodiscard]] const QString& text() const { return _text; }
    void setColor(const QColor& color);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The lines shown at `width`, the last one already cut.
    [[nodiscard]] QStringList linesFor(int width) const;

    QString _text;
    int _maxLines;
};
