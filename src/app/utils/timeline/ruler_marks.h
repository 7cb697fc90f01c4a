#pragma once

#include <QList>
#include <QString>

// What the ruler draws for one view, in pixels from its left edge: downbeat
// ticks with their labels, minute lines with theirs, and section boundaries.
struct RulerMarks {
    struct Label {
        QString text;
        double x = 0;

        bool operator==(const Label&) const = default;
    };
    struct Minute {
        qint64 minute = 0;
        double x = 0;

        bool operator==(const Minute&) const = default;
    };

    int tickSpacing = 1;          // downbeats between ticks
    double minuteSpacing = 0;     // downbeats between minute lines; 0 draws none
    QList<double> ticks;          // x of every tick within the bar
    QList<Label> downbeatLabels;  // left out in the last 8 px
    QList<Minute> minuteLines;    // within the bar
    QList<Minute> minuteLabels;   // left out in the last 24 px
    QList<double> boundaries;     // x of every section boundary within the bar
};
