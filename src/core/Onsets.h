#pragma once

// Onsets into columns: a part's timed notes grouped into the moments at which notes start,
// the spread onsets of one strum into one. Plain C++17, no JUCE; pure functions.

#include "core/NoteSets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fretlumen
{

/** One note of a part. Times are in seconds; a note sounds from its start until
    just before its end, and at least at its start. */
struct TimedNote
{
    double start = 0.0;
    double end = 0.0;
    int pitch = 0;
};

/** How far after a column's first onset a note may start and still belong to it: a strum of
    six strings by hand spreads its notes over 50 ms and more. The quickest notes of a line,
    32nds at 160 beats a minute, are 47 ms apart, but each ends before the next, so they stay
    apart by the rule that the notes of one column ring together (joinsColumn). Arpeggios of
    ringing notes are written as fast as 64ths at 60 a minute, 62.5 ms apart: the window ends
    before them. */
inline constexpr double onsetWindowSeconds = 0.06;

/** Whether a note `sinceFirstOnset` seconds after a column's first onset lies inside the onset
    window, which ends before a note exactly the window later. */
constexpr bool inOnsetWindow (double sinceFirstOnset)
{
    return sinceFirstOnset < onsetWindowSeconds;
}

/** Whether a note `sinceFirstOnset` seconds after a column's first onset joins the column: inside
    the onset window, unless its pitch (or its string) was already struck in the column or one of
    the column's notes has ended by then, since the notes of one strum ring together. */
constexpr bool joinsColumn (double sinceFirstOnset, bool struckAgain, bool oneEnded)
{
    return inOnsetWindow (sinceFirstOnset) && !struckAgain && !oneEnded;
}

/** Whether a note that ends at `end` is let go by a new onset at `onset`: it has ended, or
    ends within the onset window after it, as a legato line's notes overlap the next. */
constexpr bool releasedBy (double end, double onset)
{
    return inOnsetWindow (end - onset);
}

/** The notes that have a start, in the order they start (stable, so that notes of one
    instant keep their order); a note with no end ends where it starts. Serves any note
    record with `start` and `end`. */
template <typename Note> std::vector<Note> byStart (const std::vector<Note>& input)
{
    std::vector<Note> notes;
    notes.reserve (input.size());
    for (Note note : input)
    {
        if (!std::isfinite (note.start))
            continue;
        if (std::isnan (note.end))
            note.end = note.start;
        notes.push_back (note);
    }
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.start < b.start; });
    return notes;
}

namespace arranging
{

/** One moment at which notes start: what sounds there, and what starts there (one entry per note). */
struct Moment
{
    double time = 0.0;
    Notes notes;
    Notes starts;
    std::vector<int> noteIndices;  // of each entry of `notes`: the note that sounds it, as given
    std::vector<int> startIndices; // of each entry of `starts`
    std::vector<double> ends;      // of each entry of `starts`: when its note ends
};

/** The moments at which notes start, with what sounds and what starts there: notes that start
    within the onset window of each other, and ring together, are one moment at the first onset. */
std::vector<Moment> momentsOf (const std::vector<TimedNote>& notes);

} // namespace arranging

} // namespace fretlumen
