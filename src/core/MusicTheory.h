#pragma once

// The music theory of FRETLUMEN: pitch names, tunings and fret positions,
// chord naming and exact-pitch voicing search. Plain C++17, no JUCE; every
// function is pure and may be called from any thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fretlumen
{

//==============================================================================
/** Name of the pitch class of any integer (negative values included), e.g. "C#" or "Db". */
std::string pitchName (int note, bool flats);

/** Pitch name followed directly by the octave; middleC is the octave number of MIDI note 60. */
std::string noteName (int note, int middleC, bool flats);

//==============================================================================
/** MIDI note of each open string; index 0 is the lowest-pitched string (guitar string 6). */
using Tuning = std::array<int, 6>;

inline constexpr Tuning standard { 40, 45, 50, 55, 59, 64 };
inline constexpr Tuning dropD    { 38, 45, 50, 55, 59, 64 };
inline constexpr Tuning dadgad   { 38, 45, 50, 55, 57, 62 };

inline constexpr int highestFret = 24;

/** One place on the neck: string index 0-5, fret 0-24 (0 = open), the MIDI note sounded there. */
struct Position
{
    int string;
    int fret;
    int note;
};

/** Every place where a note can be played, in ascending string order. */
std::vector<Position> positions (int note, const Tuning& tuning);

//==============================================================================
/** Every reading of the held notes as one of seventeen chord qualities, best first. */
std::vector<std::string> chords (const std::vector<int>& notes, bool flats);

//==============================================================================
/** One voicing: a fret per string (index as in Tuning), negative for a string not played. */
struct Shape
{
    std::array<int, 6> frets { -1, -1, -1, -1, -1, -1 };

    /** Tablature line, lowest string first, e.g. "x  3  2  0  x  x". */
    std::string tab() const;

    bool operator== (const Shape& other) const { return frets == other.frets; }
    bool operator!= (const Shape& other) const { return ! (*this == other); }
};

/** How far the hand travels from one voicing to the next: the sum over the strings of the
    difference in fret, a string not played counting as open. */
std::int64_t movement (const Shape& from, const Shape& to);

/** Every exact-pitch voicing of the notes (one string each, fretted notes within a
    four-fret span), most compact first; previous (may be null) is the voicing shown now. */
std::vector<Shape> shapes (const std::vector<int>& notes, const Tuning& tuning, const Shape* previous);

} // namespace fretlumen
