#pragma once

#include "notation/Score.h"

#include <string>
#include <vector>

namespace fretlumen::tab
{

/** The version of the JSON document's shape, raised when a field changes or goes. */
inline constexpr int tabJsonVersion = 2;

/** The arrangement as one JSON document (the README shows an example):
    {"version":2, "tuning":[a note per open string, from the thumb's side], "instrument":"bass"
    (when one other than the guitar was named), "capo":N (when there is a capo or it was chosen),
    "fingering":"natural" or
    "least-movement", "parts":[{"track":N, "channel":N, "name":"...", "shift":N,
    "columns":[{"time":seconds, "notes":[...], "starts":[...], "frets":[a fret per string,
    counted from the capo, -1 not played], "fingers":[a finger 1-4 per string, 0 open, -1 not
    played], "dropped":[...], "refretted":bool, "chord":"..." or null, "beat":B, "bar":N,
    "beats":B, "bends":[...]}], "tempo":[{"beat":B, "quartersPerMinute":Q}],
    "timeSignatures":[{"beat":B, "bar":N, "numerator":N, "denominator":N}], "key":"F major" or
    null, "keySource":"file", "estimated", "given" or null}], "movement":N}
    where beats count quarter notes from the start, bars count from 1, a column's "beats" last
    until the next column (the last column's until the part's last note ends), the tempo and
    time signature maps start at beat 0, a part's key is the one its names are spelt in, and
    movement is the total of every part. A column of
    string channels that strikes a bent note has "bends": one entry per string from the lowest,
    null where the struck note does not bend, else the note's bend curve as [beat, semitones]
    pairs where it changes, the first at the note's onset; other columns have no "bends". */
std::string tabJson (const std::vector<ArrangedPart>& parts, const Timing& timing, const Tuning& tuning,
                     Fingering fingering = Fingering::natural, const Capo& capo = {},
                     const std::string& instrument = {});

/** A JSON string literal: quotes, backslashes and control characters escaped, other bytes as
    they are (the names come from UTF-8 text). */
std::string jsonString (const std::string& text);

} // namespace fretlumen::tab
