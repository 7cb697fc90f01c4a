#pragma once

#include <QWidget>

// The band over the bottom edge of the home's list while more lies below:
// a small down arrow over a fade into the page's background. It takes no
// pointer input.
class HomeScrollCue final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("home-scroll-cue");
    static constexpr int kHeight = 40;

    explicit HomeScrollCue(QWidget* parent = nullptr);

    // More than 1 px of the list lies below what is shown.
    [[nodiscard]] static bool wanted(int scrollEnd, int position);

protected:
    void paintEvent(QPaintEvent* event) override;
};
