/*
 * Works out which notes a scale contains, which key signature it is written with and where its
 * notes fall on the neck. A table of steps per scale type feeds the membership tests, and these in
 * turn decide which frets get a dot. Signatures come from two tables indexed by the tonic's pitch
 * class, with the modes looked up through their parent major. Notes and tonics are reduced to
 * pitch classes before they are compared, so octaves do not matter. The only state is the step
 * table, which stays unchanged once built.
 */
#include "core/Scales.h"

#include <algorithm>

namespace fretlumen
{

namespace
{
// Sharps (+) or flats (-) of the usual signature of each tonic, by pitch class.
constexpr int majorFifths[semitonesPerOctave]{ 0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5 };
// Each entry equals the major entry three semitones higher (A minor and C major are both 0),
// except at pitch class 3, which has six flats where the major table has six sharps at 6.
constexpr int minorFifths[semitonesPerOctave]{ -3, 4, -1, -6, 1, -4, 3, -2, 5, 0, -5, 2 };

// Stepping a fifth up raises the pitch class by 7; the major tonic of a signature lies `fifths`
// such steps above C, the minor tonic three steps further (A for C major).
constexpr int relativeMinorFifths = 3;

// How far below the mode's tonic its parent major lies: D dorian is in C major.
int parentMajorBelow (ScaleType type)
{
    switch (type)
    {
    case ScaleType::dorian:
        return 2;
    case ScaleType::phrygian:
        return 4;
    case ScaleType::lydian:
        return 5;
    case ScaleType::mixolydian:
        return 7;
    case ScaleType::locrian:
        return 11;
    default:
        return 0;
    }
}
} // namespace

//==============================================================================
Key majorKey (int tonic)
{
    return { majorFifths[pitchClass (tonic)], false };
}

Key minorKey (int tonic)
{
    return { minorFifths[pitchClass (tonic)], true };
}

int tonicOf (const Key& key)
{
    // Two sharps in major give 7 * 2 = 14, pitch class 2 (D); six flats in minor give 7 * (-6 + 3)
    // = -21, pitch class 3 (E flat).
    return pitchClass (semitonesPerFifth * (key.fifths + (key.minor ? relativeMinorFifths : 0)));
}

//==============================================================================
const char* scaleName (ScaleType type)
{
    switch (type)
    {
    case ScaleType::major:
        return "major";
    case ScaleType::naturalMinor:
        return "natural minor";
    case ScaleType::harmonicMinor:
        return "harmonic minor";
    case ScaleType::melodicMinor:
        return "melodic minor";
    case ScaleType::majorPentatonic:
        return "major pentatonic";
    case ScaleType::minorPentatonic:
        return "minor pentatonic";
    case ScaleType::blues:
        return "blues";
    case ScaleType::dorian:
        return "dorian";
    case ScaleType::phrygian:
        return "phrygian";
    case ScaleType::lydian:
        return "lydian";
    case ScaleType::mixolydian:
        return "mixolydian";
    case ScaleType::locrian:
        return "locrian";
    }
    return "";
}

const std::vector<ScaleStep>& scaleSteps (ScaleType type)
{
    // Built once on first use; C++11 guarantees the initialisation is thread-safe.
    static const std::array<std::vector<ScaleStep>, numScaleTypes> steps{ {
        { { 0, 1 }, { 2, 2 }, { 4, 3 }, { 5, 4 }, { 7, 5 }, { 9, 6 }, { 11, 7 } }, // major
        { { 0, 1 }, { 2, 2 }, { 3, 3 }, { 5, 4 }, { 7, 5 }, { 8, 6 }, { 10, 7 } }, // natural minor
        { { 0, 1 }, { 2, 2 }, { 3, 3 }, { 5, 4 }, { 7, 5 }, { 8, 6 }, { 11, 7 } }, // harmonic minor
        { { 0, 1 }, { 2, 2 }, { 3, 3 }, { 5, 4 }, { 7, 5 }, { 9, 6 }, { 11, 7 } }, // melodic minor
        { { 0, 1 }, { 2, 2 }, { 4, 3 }, { 7, 5 }, { 9, 6 } },                      // major pentatonic
        { { 0, 1 }, { 3, 3 }, { 5, 4 }, { 7, 5 }, { 10, 7 } },                     // minor pentatonic
        { { 0, 1 }, { 3, 3 }, { 5, 4 }, { 6, 5 }, { 7, 5 }, { 10, 7 } },           // blues
        { { 0, 1 }, { 2, 2 }, { 3, 3 }, { 5, 4 }, { 7, 5 }, { 9, 6 }, { 10, 7 } }, // dorian
        { { 0, 1 }, { 1, 2 }, { 3, 3 }, { 5, 4 }, { 7, 5 }, { 8, 6 }, { 10, 7 } }, // phrygian
        { { 0, 1 }, { 2, 2 }, { 4, 3 }, { 6, 4 }, { 7, 5 }, { 9, 6 }, { 11, 7 } }, // lydian
        { { 0, 1 }, { 2, 2 }, { 4, 3 }, { 5, 4 }, { 7, 5 }, { 9, 6 }, { 10, 7 } }, // mixolydian
        { { 0, 1 }, { 1, 2 }, { 3, 3 }, { 5, 4 }, { 6, 5 }, { 8, 6 }, { 10, 7 } }, // locrian
    } };
    // The enum value is the row number, so the rows must stay in the order ScaleType declares
    // them, and a new type needs a row and a larger numScaleTypes.
    return steps[(size_t)type];
}

// The order is that of the steps, not ascending: A natural minor gives 9, 11, 0, 2, 4, 5, 7.
std::vector<int> pitchClasses (const Scale& scale)
{
    std::vector<int> result;
    for (const ScaleStep& step : scaleSteps (scale.type))
        result.push_back (pitchClass (pitchClass (scale.tonic) + step.semitones));
    return result;
}

// The pointer leads into the static step table, so it stays valid after the call.
const ScaleStep* stepOf (int note, const Scale& scale)
{
    // Reducing both values first keeps the subtraction within -11 to 11, so it cannot overflow.
    // Note 60 against tonic 9 gives 0 - 9 = -9, which is 3 semitones above the tonic.
    const int semitones = pitchClass (pitchClass (note) - pitchClass (scale.tonic));
    const auto& steps = scaleSteps (scale.type);
    const auto found = std::find_if (steps.begin(), steps.end(),
                                     [semitones] (const ScaleStep& step) { return step.semitones == semitones; });
    return found == steps.end() ? nullptr : &*found;
}

bool inScale (int note, const Scale& scale)
{
    return stepOf (note, scale) != nullptr;
}

bool isTonic (int note, const Scale& scale)
{
    return pitchClass (note) == pitchClass (scale.tonic);
}

Key keyOf (const Scale& scale)
{
    switch (scale.type)
    {
    case ScaleType::major:
    case ScaleType::majorPentatonic:
        return majorKey (scale.tonic);
    case ScaleType::naturalMinor:
    case ScaleType::harmonicMinor:
    case ScaleType::melodicMinor:
    case ScaleType::minorPentatonic:
    case ScaleType::blues:
        return minorKey (scale.tonic);
    case ScaleType::dorian:
    case ScaleType::phrygian:
    case ScaleType::locrian:
        // Only the signature is the parent's: D dorian gives 0 fifths and minor, which tonicOf()
        // reads as A, so the mode's own tonic cannot be recovered from the key.
        return { majorKey (pitchClass (scale.tonic) - parentMajorBelow (scale.type)).fifths, true };
    case ScaleType::lydian:
    case ScaleType::mixolydian:
        return majorKey (pitchClass (scale.tonic) - parentMajorBelow (scale.type));
    }
    return {};
}

Scale scaleOf (const Key& key)
{
    // A signature outside the usual ones does not survive the way back through keyOf(): seven
    // flats in major become tonic 11, which is written with five sharps.
    return { tonicOf (key), key.minor ? ScaleType::naturalMinor : ScaleType::major };
}

//==============================================================================
std::vector<ScaleDot> scaleDots (const Scale& scale, const Tuning& tuning, int firstFret, int span)
{
    // Starting at fret 1 or higher keeps the open string, added separately below, from getting two
    // dots. A firstFret of 0 with a span of 4 covers frets 1 to 4; a span of 0 leaves only the
    // open strings.
    const int first = std::max (firstFret, 1);
    const int last = std::min (first + span - 1, highestFret);

    std::vector<ScaleDot> dots;
    for (size_t s = 0; s < tuning.size(); ++s)
    {
        const auto add = [&] (int fret)
        {
            // By pitch class, so that no tuning value can overflow.
            const int note = pitchClass (tuning[s]) + fret;
            if (inScale (note, scale))
                dots.push_back ({ (int)s, fret, isTonic (note, scale) });
        };
        add (0);
        for (int fret = first; fret <= last; ++fret)
            add (fret);
    }
    return dots;
}

} // namespace fretlumen
