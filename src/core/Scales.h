#pragma once

// Keys and scales: the twelve scales a guitarist learns on the neck, which
// notes belong to them, where they lie in a view of the neck, and the key
// signature each is written in. Plain C++17, no JUCE; pure functions.

#include "core/MusicTheory.h"

#include <array>
#include <vector>

namespace fretlumen
{

//==============================================================================
/** A key as its signature gives it: fifths counts sharps (positive) or flats (negative), as in a
    MIDI key signature; minor marks the relative minor of the same signature. */
struct Key
{
    int fifths = 0;
    bool minor = false;

    bool operator== (const Key& o) const { return fifths == o.fifths && minor == o.minor; }
    bool operator!= (const Key& o) const { return !(*this == o); }
};

/** The most sharps or flats a key signature has. */
inline constexpr int mostAccidentals = 7;

/** The usual signature of the major key on a tonic (any integer, read as its pitch class): the
    one with fewer accidentals, and F# rather than Gb. */
Key majorKey (int tonic);

/** The usual signature of the minor key on a tonic: fewer accidentals, and Eb minor rather than D# minor. */
Key minorKey (int tonic);

/** The tonic's pitch class, 0-11. */
int tonicOf (const Key& key);

//==============================================================================
enum class ScaleType
{
    major,
    naturalMinor,
    harmonicMinor,
    melodicMinor,
    majorPentatonic,
    minorPentatonic,
    blues,
    dorian,
    phrygian,
    lydian,
    mixolydian,
    locrian
};

inline constexpr int numScaleTypes = 12;

/** Every scale type in the order a player meets them (and a menu lists them). */
inline constexpr std::array<ScaleType, numScaleTypes> scaleTypes{
    ScaleType::major,           ScaleType::naturalMinor,    ScaleType::harmonicMinor, ScaleType::melodicMinor,
    ScaleType::majorPentatonic, ScaleType::minorPentatonic, ScaleType::blues,         ScaleType::dorian,
    ScaleType::phrygian,        ScaleType::lydian,          ScaleType::mixolydian,    ScaleType::locrian,
};

/** The scale's name in lower case: "major", "natural minor", ..., "locrian". */
const char* scaleName (ScaleType type);

/** One note of a scale: semitones above the tonic (0-11) and the degree it is written as (1-7), so
    that the blues scale's 6 semitones is a flattened fifth, not a raised fourth. */
struct ScaleStep
{
    int semitones;
    int degree;
};

/** The notes of the scale type from the tonic upward. Melodic minor is its ascending form. */
const std::vector<ScaleStep>& scaleSteps (ScaleType type);

/** A scale on a tonic (pitch class 0-11). */
struct Scale
{
    int tonic = 0;
    ScaleType type = ScaleType::major;

    bool operator== (const Scale& o) const { return tonic == o.tonic && type == o.type; }
    bool operator!= (const Scale& o) const { return !(*this == o); }
};

/** The scale's pitch classes from the tonic upward. */
std::vector<int> pitchClasses (const Scale& scale);

/** The note (any integer, read as its pitch class) belongs to the scale. */
bool inScale (int note, const Scale& scale);

/** The note is the scale's tonic, in any octave. */
bool isTonic (int note, const Scale& scale);

/** The step of the scale the note is, or nullptr when the note is not in the scale. */
const ScaleStep* stepOf (int note, const Scale& scale);

/** The signature a scale is written with: its own key for major and the minor scales, the parent
    major's signature for the modes (D dorian has none), minor for the modes with a minor third. */
Key keyOf (const Scale& scale);

/** The major scale of a major key, the natural minor of a minor one. */
Scale scaleOf (const Key& key);

//==============================================================================
/** A scale note at a visible fret: where the neck draws a dot for it. */
struct ScaleDot
{
    int string;
    int fret;
    bool tonic;

    bool operator== (const ScaleDot& o) const { return string == o.string && fret == o.fret && tonic == o.tonic; }
};

/** Every scale note the view shows, string by string from index 0, fret by fret: the open strings
    (always drawn beside the nut) and the span frets from firstFret (at least 1), none past highestFret. */
std::vector<ScaleDot> scaleDots (const Scale& scale, const Tuning& tuning, int firstFret, int span);

} // namespace fretlumen
