#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// An amber warning line under a small gap: the icon and the advisory text.
// Without a text it takes no space.
class AdvisoryNotice : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTopGapPx = 6;
    static constexpr int kIconSizePx = 14;

    [[nodiscard]] QLabel* label() const { return _label; }

protected:
    AdvisoryNotice(const QString& key, QWidget* parent);

    void showAdvisory(const std::optional<QString>& text);

private:
    QLabel* _label;
};
