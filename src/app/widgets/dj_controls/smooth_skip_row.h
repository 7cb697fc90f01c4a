#pragma once

#include <QWidget>

class DjControlRequests;

// "Smooth skip": eight downbeats back or forward.
class SmoothSkipRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kSkipDownbeats = 8;

    SmoothSkipRow(DjControlRequests* requests, QWidget* parent = nullptr);

private:
    void skip(double offset);

    DjControlRequests* _requests;
};
