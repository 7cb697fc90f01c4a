#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>

class QLabel;

// One tappable choice of the launcher's sheets: an icon left of a title and
// a subtitle, bordered in the accent colour. The title may be cut with an
// ellipsis when `elideTitle` is set.
class OpenerOption final : public QPushButton {
    Q_OBJECT

public:
    static constexpr int kIconSize = 24;

    OpenerOption(const QString& key, const QIcon& icon, const QString& title, const QString& subtitle, bool elideTitle,
                 QWidget* parent = nullptr);

    [[nodiscard]] QString title() const { return _title; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // Its height is its size hint's: the wrapped subtitle's measure at a
    // given width comes out short of what the tile needs once styled.
    [[nodiscard]] bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _title;
    QLabel* _icon;
    QLabel* _titleLabel;
    QLabel* _subtitleLabel;
};
