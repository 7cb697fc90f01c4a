#pragma once

#include <QtGlobal>

struct HomeDashboardPageInputs;

// What the home works out of the song-preparation and readiness figures it
// is given, before it picks a sentence or a control.
struct HomePreparationFigures {
    bool passActive = false;          // a pass has songs and the user did not stop it
    qint64 coverageGap = 0;           // songs not yet ready for mashups (0 until readiness is known)
    qint64 stoppedOutstanding = 0;    // songs of the pass not done
    bool stoppedWithWork = false;     // stopped by the user with songs left
    qint64 mainOnlyReady = 0;         // songs that can play as main songs
    bool pinnedMainOnly = false;      // mixing without mashups is on
    bool fastStart = false;

    [[nodiscard]] static HomePreparationFigures of(const HomeDashboardPageInputs& inputs);

    // The pass still has songs to prepare.
    [[nodiscard]] bool passUnfinished(const HomeDashboardPageInputs& inputs) const;
    // This computer may start preparing by hand and something is left to prepare.
    [[nodiscard]] bool offersHandStart(const HomeDashboardPageInputs& inputs) const;
};
