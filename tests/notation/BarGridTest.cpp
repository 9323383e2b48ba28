/*
 * Checks how beats, counted in quarters, map to bars numbered from 0, and how long each bar lasts.
 * A meter is given as its start beat, numerator and denominator, and the expected values are
 * counted by hand.
 */
#include "notation/Score.h"

#include <gtest/gtest.h>

namespace fretlumen::tab
{
namespace
{

TEST (BarGrid, countsFourFourBarsWithoutAnyMeter)
{
    const BarGrid bars ({});
    EXPECT_EQ (bars.barAt (0.0), 0);
    EXPECT_EQ (bars.barAt (3.99), 0);
    EXPECT_EQ (bars.barAt (4.0), 1);
    EXPECT_EQ (bars.barAt (-1.0), 0);
    EXPECT_DOUBLE_EQ (bars.barStart (3), 12.0);
    EXPECT_DOUBLE_EQ (bars.barLength (3), 4.0);
}

TEST (BarGrid, followsEachMeterFromWhereItStarts)
{
    // Two bars of 3/4, then 6/8 (three quarters as well, written in eighths), then 2/2.
    const BarGrid bars ({ { 0.0, 3, 4 }, { 6.0, 6, 8 }, { 9.0, 2, 2 } });
    const struct
    {
        double beat;
        long long bar;
    } cases[]{ { 2.9, 0 }, { 3.0, 1 }, { 6.0, 2 }, { 8.9, 2 }, { 9.0, 3 }, { 13.0, 4 } };
    for (const auto& c : cases)
        EXPECT_EQ (bars.barAt (c.beat), c.bar) << c.beat;

    EXPECT_EQ (bars.meterOf (2).denominator, 8);
    // Bar 3 is the first 2/2 bar, four quarters long, so it covers beats 9 to 13.
    EXPECT_DOUBLE_EQ (bars.barStart (4), 13.0);
    EXPECT_DOUBLE_EQ (bars.barLength (4), 4.0);
}

TEST (BarGrid, aMeterInsideABarCutsItShort)
{
    // The 4/4 bar begun at beat 4 would last until 8, but the new meter at 6 ends it.
    const BarGrid bars ({ { 0.0, 4, 4 }, { 6.0, 3, 4 } });
    EXPECT_EQ (bars.barAt (5.0), 1);
    EXPECT_DOUBLE_EQ (bars.barLength (1), 2.0);
    EXPECT_EQ (bars.barAt (6.0), 2);
    EXPECT_DOUBLE_EQ (bars.barStart (2), 6.0);
    EXPECT_DOUBLE_EQ (bars.barStart (3), 9.0);
}

} // namespace
} // namespace fretlumen::tab
