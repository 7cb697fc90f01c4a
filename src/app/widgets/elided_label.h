#pragma once

#include <QLabel>
#include <QString>

// One line of plain text cut with an ellipsis to the width it is given.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    [[nodiscard]] const QString& fullText() const { return _fullText; }
    void setFullText(const QString& text);

    // As wide as the whole text; it may shrink to nothing.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString _fullText;
};
