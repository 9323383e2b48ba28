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
inline constexpr int semitonesPerOctave = 12;

/** MIDI notes run from 0 to highestNote. */
inline constexpr int highestNote = 127;
inline constexpr int numNotes = highestNote + 1;

constexpr bool isMidiNote (int note)
{
    return note >= 0 && note <= highestNote;
}

/** The pitch class of any integer, negative values included: 0 for C up to 11 for B. */
constexpr int pitchClass (int note)
{
    const int remainder = note % semitonesPerOctave;
    return remainder < 0 ? remainder + semitonesPerOctave : remainder;
}

/** How a note is written: a letter, an alteration (+1 sharp, -1 flat, 0 natural) and the
    octave in scientific numbering (MIDI 60 is C4). */
struct Spelling
{
    char step;
    int alter;
    int octave;
};

/** Sharp spelling of the black keys, or flat spelling with flats. */
Spelling spelling (int note, bool flats);

/** Name of the pitch class of any integer (negative values included), e.g. "C#" or "Db". */
std::string pitchName (int note, bool flats);

/** Pitch name followed directly by the octave; middleC is the octave number of MIDI note 60. */
std::string noteName (int note, int middleC, bool flats);

//==============================================================================
/** MIDI note of each open string; index 0 is the lowest-pitched string (guitar string 6). */
inline constexpr int numStrings = 6;
using Tuning = std::array<int, numStrings>;

inline constexpr Tuning standard { 40, 45, 50, 55, 59, 64 };
inline constexpr Tuning dropD    { 38, 45, 50, 55, 59, 64 };
inline constexpr Tuning dadgad   { 38, 45, 50, 55, 57, 62 };

inline constexpr int highestFret = 24;

/** The highest open string a tuning may have: its top fret is still a MIDI note. */
inline constexpr int highestOpenString = highestNote - highestFret;

/** A fret the neck has, 0 (open) to highestFret. */
constexpr bool isFret (int fret)
{
    return fret >= 0 && fret <= highestFret;
}

/** The fret at which a string tuned to openString plays the note; -1 if it cannot. */
int fretOf (int note, int openString);

/** Some string of the tuning plays the note. */
bool onTheNeck (int note, const Tuning& tuning);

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
    std::array<int, numStrings> frets{ -1, -1, -1, -1, -1, -1 };

    /** Tablature line, lowest string first, e.g. "x  3  2  0  x  x". */
    std::string tab() const;

    bool operator== (const Shape& other) const { return frets == other.frets; }
    bool operator!= (const Shape& other) const { return ! (*this == other); }
};

/** The string on which the shape plays the note; -1 if no string does. */
int stringOf (const Shape& shape, int note, const Tuning& tuning);

/** Highest minus lowest fretted note a hand can cover; open strings do not count. */
inline constexpr int maxSpan = 4;

/** Fretted notes from lowestFretted to highestFretted lie within the hand's span. */
constexpr bool withinSpan (int lowestFretted, int highestFretted)
{
    return highestFretted - lowestFretted <= maxSpan;
}

/** How far the hand travels from one voicing to the next: the sum over the strings of the
    difference in fret, a string not played counting as open. */
std::int64_t movement (const Shape& from, const Shape& to);

/** Every exact-pitch voicing of the notes (one string each, fretted notes within a
    four-fret span), most compact first; previous (may be null) is the voicing shown now. */
std::vector<Shape> shapes (const std::vector<int>& notes, const Tuning& tuning, const Shape* previous);

} // namespace fretlumen
