/*
 * Samples a fling's position and speed over time to check that it slows without reversing, comes
 * to rest within three seconds and then holds its end position.
 */
#include "utils/timeline/fling_sim.h"

#include <gtest/gtest.h>

namespace {

TEST(FlingSimTest, SlowsDownAndSettlesAfterAFiniteTravel)
{
    for (const double velocity : {60.0, 600.0, 6000.0}) {
        SCOPED_TRACE(velocity);
        const FlingSim sim(velocity);
        EXPECT_DOUBLE_EQ(sim.x(0), 0);
        EXPECT_DOUBLE_EQ(sim.dx(0), velocity);
        double previous = 0;
        double previousSpeed = velocity;
        for (double t = 0.05; t < 10; t += 0.05) {
            EXPECT_GE(sim.x(t), previous) << "it never turns back";
            EXPECT_LE(sim.dx(t), previousSpeed) << "it only slows down";
            previous = sim.x(t);
            previousSpeed = sim.dx(t);
        }
        EXPECT_TRUE(sim.isDone(sim.duration()));
        EXPECT_LT(sim.duration(), 3.0);
        EXPECT_DOUBLE_EQ(sim.x(100), sim.travel()) << "at rest it stays where it settled";
        EXPECT_DOUBLE_EQ(sim.dx(100), 0);
        // A speed decaying exponentially at rate kFriction covers velocity / kFriction in endless
        // time, so a fling that settles must stay below that; 1e-9 leaves room for rounding.
        EXPECT_LT(sim.travel(), velocity / FlingSim::kFriction + 1e-9);
    }
}

TEST(FlingSimTest, AFasterFlingTravelsFarther)
{
    EXPECT_LT(FlingSim(300).travel(), FlingSim(600).travel());
    // Without speed there is no travel, and the fling is done at time 0.
    EXPECT_DOUBLE_EQ(FlingSim(0).travel(), 0);
    EXPECT_TRUE(FlingSim(0).isDone(0));
}

}  // namespace
