#pragma once

// The music theory of FRETLUMEN: pitch names, tunings and fret positions,
// chord naming and exact-pitch voicing search. Plain C++17, no JUCE; every
// function is pure and may be called from any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace fretlumen
{

//==============================================================================
inline constexpr int semitonesPerOctave = 12;
inline constexpr int semitonesPerFifth = 7;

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

/** U+266F MUSIC SHARP SIGN and U+266D MUSIC FLAT SIGN in UTF-8, as the interval labels write
    them ("♭7") and key names may ("B♭ minor"); the note names write "#" and "b". */
inline constexpr const char* sharpSign = "\xE2\x99\xAF";
inline constexpr const char* flatSign = "\xE2\x99\xAD";

/** The written name of a spelling without its octave: the letter and one "#" or "b" per alteration. */
std::string pitchName (const Spelling& spelt);

/** The written name of a spelling with its written octave, numbered so that MIDI note 60 is in octave middleC. */
std::string noteName (const Spelling& spelt, int middleC);

//==============================================================================
/** The fewest and the most strings an instrument has, and the guitar's six, the default. */
inline constexpr int minStrings = 4;
inline constexpr int maxStrings = 8;
inline constexpr int guitarStrings = 6;

/** One value per string for up to maxStrings strings, in a fixed array: no heap, so that it
    may be used on the audio thread. Index 0 is the string on the thumb's side (a guitar's
    string 6), whatever its pitch. Built empty it holds guitarStrings values, each `unset`;
    the entries past size() stay `unset`, so a loop over the whole capacity meets only those. */
template <int unset> class PerString
{
public:
    using value_type = int;
    using iterator = int*;
    using const_iterator = const int*;

    constexpr PerString() : PerString (withStrings (guitarStrings)) {}

    /** The strings in order; values past maxStrings are dropped. */
    constexpr PerString (std::initializer_list<int> list)
    {
        for (const int value : list)
            if (count < maxStrings)
                values[(std::size_t)count++] = value;
    }

    /** count strings (clamped to 0 ... maxStrings), each `unset`. */
    static constexpr PerString withStrings (int count)
    {
        PerString result{ std::initializer_list<int>{} };
        result.count = count < 0 ? 0 : (count > maxStrings ? maxStrings : count);
        return result;
    }

    constexpr std::size_t size() const { return (std::size_t)count; }
    constexpr int& operator[] (std::size_t string) { return values[string]; }
    constexpr const int& operator[] (std::size_t string) const { return values[string]; }

    constexpr int* begin() { return values.data(); }
    constexpr int* end() { return values.data() + count; }
    constexpr const int* begin() const { return values.data(); }
    constexpr const int* end() const { return values.data() + count; }

    friend constexpr bool operator== (const PerString& a, const PerString& b)
    {
        if (a.count != b.count)
            return false;
        for (std::size_t s = 0; s < a.size(); ++s)
            if (a.values[s] != b.values[s])
                return false;
        return true;
    }
    friend constexpr bool operator!= (const PerString& a, const PerString& b) { return !(a == b); }

    /** Fewer strings first; of as many, lexicographic over the strings, as std::array orders. */
    friend constexpr bool operator<(const PerString& a, const PerString& b)
    {
        if (a.count != b.count)
            return a.count < b.count;
        // The whole capacity, past the strings all `unset`: a fixed count that unrolls.
        for (std::size_t s = 0; s < (std::size_t)maxStrings; ++s)
            if (a.values[s] != b.values[s])
                return a.values[s] < b.values[s];
        return false;
    }

private:
    static constexpr std::array<int, maxStrings> allUnset()
    {
        std::array<int, maxStrings> all{};
        for (std::size_t s = 0; s < all.size(); ++s)
            all[s] = unset;
        return all;
    }

    std::array<int, maxStrings> values = allUnset();
    int count = 0;
};

/** MIDI note of each open string, one per string of the instrument. Tuning{} is six strings
    at note 0, to be filled in. */
using Tuning = PerString<0>;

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

/** The fret at which a string tuned to openString plays the note; -1 if it cannot. Inline: the
    searches ask it of every note on every string. */
constexpr int fretOf (int note, int openString)
{
    // 64-bit difference: any int note and tuning value is accepted without overflow.
    const std::int64_t fret = (std::int64_t)note - openString;
    return fret >= 0 && fret <= highestFret ? (int)fret : -1;
}

/** Some string of the tuning plays the note. */
bool onTheNeck (int note, const Tuning& tuning);

/** One place on the neck: string index (0 up to the tuning's size), fret 0-24 (0 = open), the
    MIDI note sounded there. */
struct Position
{
    int string;
    int fret;
    int note;
};

/** Every place where a note can be played, in ascending string order. */
std::vector<Position> positions (int note, const Tuning& tuning);

//==============================================================================
/** One reading of held notes as a chord: root and bass as pitch classes 0-11, and the quality
    as printed after the root ("major", "minor 7", "half-diminished 7", ...), a constant text. */
struct ChordReading
{
    int root;
    int bass;
    const char* quality;
};

/** Every reading of the held notes as one of seventeen chord qualities, best first. */
std::vector<ChordReading> chordReadings (const std::vector<int>& notes);

/** A reading's name, given the names of its root and bass: "C major", "G 7/B". */
std::string chordName (const ChordReading& reading, const std::string& rootName, const std::string& bassName);

/** The names of chordReadings, spelt as pitchName spells them. */
std::vector<std::string> chords (const std::vector<int>& notes, bool flats);

//==============================================================================
/** One voicing: a fret per string (index as in Tuning), negative for a string not played.
    Shape{} has six strings, none played. */
struct Shape
{
    using Frets = PerString<-1>;
    Frets frets;

    /** So many strings, none played. */
    static constexpr Shape unplayed (int strings) { return { Frets::withStrings (strings) }; }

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
    difference in fret, a string not played (or missing from the other shape) counting as open. */
std::int64_t movement (const Shape& from, const Shape& to);

/** Every exact-pitch voicing of the notes (one string each, fretted notes within a
    four-fret span), most compact first; previous (may be null) is the voicing shown now. */
std::vector<Shape> shapes (const std::vector<int>& notes, const Tuning& tuning, const Shape* previous);

} // namespace fretlumen
