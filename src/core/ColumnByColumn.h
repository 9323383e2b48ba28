#pragma once

// The editor's way to follow one voicing with the next: keep the held notes where they are.
// Plain C++17, no JUCE; pure functions.

#include "core/MusicTheory.h"

#include <cstddef>
#include <vector>

namespace fretlumen
{

/** Which voicing follows `previous` when the notes change. */
struct FollowingVoicing
{
    std::size_t index = 0;  // in the ranked list
    bool refretted = false; // no voicing kept the held notes in place
};

/** The first of `ranked` that plays each note of `held` on the string and fret where
    `previous` plays it (notes `previous` does not play are free), or the first of all when
    none does. The editor and the column-by-column rule both follow it. */
FollowingVoicing voicingKeepingHeld (const std::vector<Shape>& ranked, const Shape& previous,
                                     const std::vector<int>& held, const Tuning& tuning);

} // namespace fretlumen
