#pragma once

// The fingerings any guitarist writes at once, as small parts with their tab: open chords, a
// fingerpicked chord in the first position, a bass under a melody, a pedal on an open string, a
// box lick, a tapped lick, a movable power chord. Human tab has few bars this plain, so the fit is shown them
// with the songs: the weights then keep them however the features change. They are taught, not
// measured; the tests check that the shipped fingering plays them.

#include "fit/FingeringFit.h"

#include <vector>

namespace fretlumen::fit
{

/** The lessons for the six-string guitar in standard tuning. */
std::vector<Part> guitarLessons();

} // namespace fretlumen::fit
