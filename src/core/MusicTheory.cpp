#include "core/MusicTheory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace fretlumen
{

namespace
{
constexpr int minChordNotes = 3;

// Floor division, so that notes below 0 still fall into the octave their pitch class belongs to.
std::int64_t octaveIndex (int note)
{
    // Division truncates toward zero, so a negative remainder means one octave lower: -1 gives
    // quotient 0 and index -1, while -12 gives -1 directly.
    const std::int64_t quotient = note / semitonesPerOctave;
    return note % semitonesPerOctave < 0 ? quotient - 1 : quotient;
}

//==============================================================================
struct Pattern
{
    const char* name;
    std::vector<int> intervals;
};

// No two rows hold the same set of intervals, so a given root matches at most one row and the
// order of rows does not affect the result of chords.
const std::vector<Pattern>& chordPatterns()
{
    // Built once on first use; C++11 guarantees the initialisation is thread-safe.
    static const std::vector<Pattern> patterns{
        { "major", { 0, 4, 7 } },
        { "minor", { 0, 3, 7 } },
        { "diminished", { 0, 3, 6 } },
        { "augmented", { 0, 4, 8 } },
        { "sus2", { 0, 2, 7 } },
        { "sus4", { 0, 5, 7 } },
        { "6", { 0, 4, 7, 9 } },
        { "minor 6", { 0, 3, 7, 9 } },
        { "7", { 0, 4, 7, 10 } },
        { "major 7", { 0, 4, 7, 11 } },
        { "minor 7", { 0, 3, 7, 10 } },
        { "half-diminished 7", { 0, 3, 6, 10 } },
        { "diminished 7", { 0, 3, 6, 9 } },
        { "minor major 7", { 0, 3, 7, 11 } },
        { "7sus4", { 0, 5, 7, 10 } },
        { "add9", { 0, 2, 4, 7 } },
        { "minor add9", { 0, 2, 3, 7 } },
    };
    return patterns;
}

// Pitch-class set as a 12-bit mask, bit n = pitch class n.
using PitchSet = unsigned;

/** The pattern's pitch classes over the root C. */
PitchSet pitchClassesOf (const Pattern& pattern)
{
    PitchSet set = 0;
    for (const int interval : pattern.intervals)
        set |= 1u << pitchClass (interval);
    return set;
}

constexpr PitchSet everyPitchClass = (1u << semitonesPerOctave) - 1;

/** Each chord pattern's pitch classes over the root C, worked out once: every chord is named
    from them. */
const std::vector<PitchSet>& patternSets()
{
    static const std::vector<PitchSet> sets = []
    {
        std::vector<PitchSet> result;
        for (const Pattern& pattern : chordPatterns())
            result.push_back (pitchClassesOf (pattern));
        return result;
    }();
    return sets;
}

/** A set of pitch classes moved up by `root` semitones (0 to 11). */
PitchSet rotated (PitchSet set, int root)
{
    return ((set << root) | (set >> (semitonesPerOctave - root))) & everyPitchClass;
}

//==============================================================================
// Ranking key of a shape; the last component (the frets themselves) makes the order total.
struct ShapeKey
{
    int span = 0;
    int lowest = 0;
    std::int64_t movement = 0;
    int fretSum = 0;
};

ShapeKey rankingKey (const Shape& shape, const Shape* previous)
{
    ShapeKey key;
    int lo = 0;
    int hi = 0;
    bool anyFretted = false;

    for (const int fret : shape.frets)
    {
        if (fret >= 1)
        {
            lo = anyFretted ? std::min (lo, fret) : fret;
            hi = anyFretted ? std::max (hi, fret) : fret;
            anyFretted = true;
            key.fretSum += fret;
        }
    }

    if (previous != nullptr)
        key.movement = movement (*previous, shape);

    key.span = hi - lo;
    key.lowest = lo;
    return key;
}

// A shape's key derived once, with the shape's place among the results: up to 720 shapes are
// sorted, deriving both keys at every comparison costs several times the search itself, and
// moving the keys alone moves less than moving the shapes with them.
struct RankedShape
{
    ShapeKey key;
    const Shape* shape;

    bool operator<(const RankedShape& other) const
    {
        return std::tie (key.span, key.lowest, key.movement, key.fretSum, shape->frets) <
               std::tie (other.key.span, other.key.lowest, other.key.movement, other.key.fretSum, other.shape->frets);
    }
};

//==============================================================================
// The positions of every note, computed once per search instead of at every step.
struct PlacementSearch
{
    struct NotePositions
    {
        std::array<Position, maxStrings> items{};
        int count = 0;
    };

    std::array<NotePositions, maxStrings> candidates{};
    int numNotes = 0;
    Shape working;
    std::vector<Shape> results;

    // Puts note k on each free string that can play it and recurses for the next note; lo and hi
    // are the lowest and highest fret used so far. They are passed by value, so backtracking has
    // only the string's slot to restore. A note listed twice takes two strings.
    void place (int k, int lo, int hi)
    {
        if (k == numNotes)
        {
            results.push_back (working);
            return;
        }

        const NotePositions& options = candidates[(size_t)k];
        for (int i = 0; i < options.count; ++i)
        {
            const Position& p = options.items[(size_t)i];
            int& slot = working.frets[(size_t)p.string];
            if (slot >= 0)
                continue;

            const int newLo = p.fret >= 1 ? std::min (lo, p.fret) : lo;
            const int newHi = p.fret >= 1 ? std::max (hi, p.fret) : hi;
            // Another note can only widen the span, so a branch that is too wide is dropped at
            // once: with frets 3 to 5 held, fret 8 would span 5. While hi is 0 nothing is fretted
            // and there is no span to test.
            if (newHi >= 1 && !withinSpan (newLo, newHi))
                continue;

            slot = p.fret;
            place (k + 1, newLo, newHi);
            // The string must be free again before the next option is tried, and for the callers
            // further up.
            slot = -1;
        }
    }
};
} // namespace

//==============================================================================
Spelling spelling (int note, bool flats)
{
    // The letter of each pitch class, and of the key above for the flat spelling of a black key.
    static constexpr char natural[semitonesPerOctave]{ 'C', 'C', 'D', 'D', 'E', 'F', 'F', 'G', 'G', 'A', 'A', 'B' };
    static constexpr bool black[semitonesPerOctave]{ false, true,  false, true,  false, false,
                                                     true,  false, true,  false, true,  false };
    const int pc = pitchClass (note);
    const int octave = (int)octaveIndex (note) - 1;
    if (!black[pc])
        return { natural[pc], 0, octave };
    // The highest black pitch class is 10, so pc + 1 stays inside the table and the flat's letter
    // stays in the same octave: 61 is C sharp or D flat, both in octave 4.
    return flats ? Spelling{ natural[pc + 1], -1, octave } : Spelling{ natural[pc], +1, octave };
}

std::string pitchName (const Spelling& spelt)
{
    std::string name (1, spelt.step);
    name.append ((size_t)std::abs (spelt.alter), spelt.alter > 0 ? '#' : 'b');
    return name;
}

std::string pitchName (int note, bool flats)
{
    return pitchName (spelling (note, flats));
}

std::string noteName (const Spelling& spelt, int middleC)
{
    // Note 60 is written in octave 4; 64-bit so that no middleC value can overflow.
    constexpr std::int64_t middleCOctave = 4;
    const std::int64_t octave = (std::int64_t)spelt.octave + middleC - middleCOctave;
    return pitchName (spelt) + std::to_string (octave);
}

std::string noteName (int note, int middleC, bool flats)
{
    return noteName (spelling (note, flats), middleC);
}

//==============================================================================
std::vector<Position> positions (int note, const Tuning& tuning)
{
    std::vector<Position> result;
    for (size_t s = 0; s < tuning.size(); ++s)
        if (const int fret = fretOf (note, tuning[s]); fret >= 0)
            result.push_back ({ (int)s, fret, note });
    return result;
}

bool onTheNeck (int note, const Tuning& tuning)
{
    return std::any_of (tuning.begin(), tuning.end(), [note] (int open) { return fretOf (note, open) >= 0; });
}

int stringOf (const Shape& shape, int note, const Tuning& tuning)
{
    for (size_t s = 0; s < shape.frets.size() && s < tuning.size(); ++s)
        if (const int fret = shape.frets[s]; fret >= 0 && (std::int64_t)tuning[s] + fret == note)
            return (int)s;
    return -1;
}

//==============================================================================
std::vector<ChordReading> chordReadings (const std::vector<int>& notes)
{
    std::vector<ChordReading> readings;
    if (notes.size() < (size_t)minChordNotes)
        return readings;

    PitchSet held = 0;
    for (const int note : notes)
        held |= 1u << pitchClass (note);

    const int bass = pitchClass (*std::min_element (notes.begin(), notes.end()));

    const std::vector<PitchSet>& sets = patternSets();
    for (int i = 0; i < semitonesPerOctave; ++i)
    {
        const int root = (bass + i) % semitonesPerOctave;
        for (size_t p = 0; p < sets.size(); ++p)
            if (rotated (sets[p], root) == held)
                readings.push_back ({ root, bass, chordPatterns()[p].name });
    }
    return readings;
}

std::string chordName (const ChordReading& reading, const std::string& rootName, const std::string& bassName)
{
    std::string name = rootName + " " + reading.quality;
    if (reading.root != reading.bass)
        name += "/" + bassName;
    return name;
}

std::vector<std::string> chords (const std::vector<int>& notes, bool flats)
{
    std::vector<std::string> names;
    for (const ChordReading& reading : chordReadings (notes))
        names.push_back (chordName (reading, pitchName (reading.root, flats), pitchName (reading.bass, flats)));
    return names;
}

//==============================================================================
std::string Shape::tab() const
{
    std::string line;
    for (const int fret : frets)
    {
        if (!line.empty())
            line += "  ";
        line += fret < 0 ? std::string ("x") : std::to_string (fret);
    }
    return line;
}

std::int64_t movement (const Shape& from, const Shape& to)
{
    // 64 bits: a caller-supplied shape may hold any values.
    std::int64_t total = 0;
    // Past a shape's strings its entries are -1, read as open like any string not played.
    const size_t strings = std::max (from.frets.size(), to.frets.size());
    for (size_t s = 0; s < strings; ++s)
        total += std::llabs ((std::int64_t)std::max (to.frets[s], 0) - (std::int64_t)std::max (from.frets[s], 0));
    return total;
}

std::vector<Shape> shapes (const std::vector<int>& notes, const Tuning& tuning, const Shape* previous)
{
    if (notes.empty() || notes.size() > tuning.size())
        return {};

    PlacementSearch search;
    search.working = Shape::unplayed ((int)tuning.size());
    search.numNotes = (int)notes.size();
    for (size_t k = 0; k < notes.size(); ++k)
    {
        const std::vector<Position> found = positions (notes[k], tuning);
        if (found.empty())
            return {};

        auto& slot = search.candidates[k];
        slot.count = (int)found.size();
        std::copy (found.begin(), found.end(), slot.items.begin());
    }

    // 25 is one above the highest fret and 0 below the lowest: no fretted string yet.
    search.place (0, highestFret + 1, 0);

    std::vector<RankedShape> ranked;
    ranked.reserve (search.results.size());
    for (const Shape& shape : search.results)
        ranked.push_back ({ rankingKey (shape, previous), &shape });
    std::sort (ranked.begin(), ranked.end());

    std::vector<Shape> result;
    result.reserve (ranked.size());
    for (const RankedShape& r : ranked)
        result.push_back (*r.shape);
    return result;
}

} // namespace fretlumen
