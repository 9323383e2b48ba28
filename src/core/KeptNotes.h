#pragma once

// Which notes each column places, so that a shape exists: notes off the neck, or more than
// any shape holds, are dropped, the fewest and the least heard first, and a dropped note stays
// dropped while it sounds. Plain C++17, no JUCE; pure functions.

#include "core/MusicTheory.h"
#include "core/NoteSets.h"
#include "core/Onsets.h"

#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace fretlumen::arranging
{

/** Which notes of an unplayable set to keep (ascending): as many as any shape can hold; of
    those sets, the ones that keep the lowest and the highest note, then the ones that keep more
    of the notes starting now (a held note cut short was at least heard), then higher notes
    before lower. */
Notes keptNotes (const Notes& pool, const Notes& starts, const Tuning& tuning);

/** What a column may play, decided before any voicing is chosen: which notes are placed, which
    dropped, which are held from the column before, and the ranked voicings of the placed ones. */
struct Step
{
    const Moment* moment = nullptr;
    Notes placed;
    Notes dropped;
    Notes held;
    const std::vector<Shape>* candidates = nullptr;
};

/** Shapes, kept-note choices and chord names by note set: real music repeats its chords. */
class Voicings final
{
public:
    explicit Voicings (const Tuning& tuning) : tuning (tuning) {}

    const std::vector<Shape>& of (const Notes& placed)
    {
        auto it = shapeCache.find (placed);
        if (it == shapeCache.end())
        {
            std::vector<Shape> found = placed.empty() ? std::vector<Shape> (1, Shape::unplayed ((int)tuning.size()))
                                                      : shapes (placed, tuning, nullptr);
            it = shapeCache.emplace (placed, std::move (found)).first;
        }
        return it->second;
    }

    const Notes& kept (const Notes& pool, const Notes& starts)
    {
        Notes key = pool;
        key.push_back (std::numeric_limits<int>::min()); // between the two lists: no pitch is this low
        key.insert (key.end(), starts.begin(), starts.end());
        auto it = keptCache.find (key);
        if (it == keptCache.end())
            it = keptCache.emplace (std::move (key), keptNotes (pool, starts, tuning)).first;
        return it->second;
    }

    /** The chord names of sounding notes (ascending): they depend on nothing but the set of
        pitch classes and the pitch class of the lowest note. */
    const std::vector<std::string>& chordsOf (const Notes& notes)
    {
        unsigned key = 0;
        for (const int note : notes)
            key |= 1u << (unsigned)pitchClass (note);
        key |= (unsigned)pitchClass (notes.front()) << semitonesPerOctave;

        auto it = chordCache.find (key);
        if (it == chordCache.end())
            it = chordCache.emplace (key, chords (notes, false)).first;
        return it->second;
    }

private:
    const Tuning& tuning;
    std::unordered_map<Notes, std::vector<Shape>, NotesHash> shapeCache;
    std::unordered_map<Notes, Notes, NotesHash> keptCache;
    std::unordered_map<unsigned, std::vector<std::string>> chordCache;
};

/** Each moment's step, in order. */
std::vector<Step> stepsOf (const std::vector<Moment>& moments, const Tuning& tuning, Voicings& voicings);

} // namespace fretlumen::arranging
