#pragma once

#include <QRgb>
#include <QWidget>

#include <optional>

class QLabel;

// A framed notice over a running scan's progress: a headline and a line
// under it. Shown only while it has a headline.
class ScanNoticeBanner final : public QWidget {
    Q_OBJECT

public:
    ScanNoticeBanner(const QString& key, QRgb frameColor, const QString& line, QWidget* parent = nullptr);

    void showHeadline(const std::optional<QString>& headline);

private:
    QLabel* _headline;
};
