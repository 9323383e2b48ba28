#pragma once

// What each held note is in its chord or key: "R", "3", "♭7", "9" ... counted
// from the named chord's root, else from the key's tonic, else from the lowest
// held note. Plain C++17, no JUCE; pure functions. Labels are UTF-8 with the
// music signs ♭ and ♯.

#include "core/MusicTheory.h"
#include "core/Scales.h"

#include <optional>
#include <string>
#include <vector>

namespace fretlumen
{

/** The label of a note `semitones` above a chord's root (any integer, octaves ignored): R ♭2 2 ♭3 3 4
    ♭5 5 ♭6 6 ♭7 7, where the quality decides the rest: ♯5 in an augmented chord, ♭♭7 for the seventh of
    a diminished 7, and 9, 11 or 13 for the 2, 4 or 6 when the quality's name says so ("add9", "9"). */
std::string chordToneLabel (int semitones, const std::string& quality);

/** The label of a note `semitones` above a scale's tonic: its degree as the scale writes it (♭6 in
    natural minor, ♯4 in lydian, ♭5 in the blues scale), or as chordToneLabel of no quality outside it. */
std::string scaleDegreeLabel (int semitones, ScaleType type);

/** The label of one note, counted as intervalLabels counts it, with lowest the lowest held note. */
std::string intervalLabel (int note, int lowest, const std::optional<ChordReading>& chord,
                           const std::optional<Scale>& key);

/** The label of each note, in the order given: counted from the chord's root when a chord is named,
    else from the key's tonic when a key is set, else from the lowest note. */
std::vector<std::string> intervalLabels (const std::vector<int>& notes, const std::optional<ChordReading>& chord,
                                         const std::optional<Scale>& key);

} // namespace fretlumen
