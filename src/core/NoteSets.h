#pragma once

// Sets of notes as the arranger keeps them: ascending vectors of MIDI notes. Plain C++17,
// no JUCE.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace fretlumen::arranging
{

using Notes = std::vector<int>;

inline bool contains (const Notes& sorted, int note)
{
    return std::binary_search (sorted.begin(), sorted.end(), note);
}

inline Notes without (const Notes& sorted, const Notes& removed)
{
    Notes rest;
    std::set_difference (sorted.begin(), sorted.end(), removed.begin(), removed.end(), std::back_inserter (rest));
    return rest;
}

struct NotesHash
{
    size_t operator() (const Notes& notes) const
    {
        // FNV-1a over the values.
        std::uint64_t hash = 1469598103934665603ull;
        for (const int note : notes)
            hash = (hash ^ (std::uint32_t)note) * 1099511628211ull;
        return (size_t)hash;
    }
};

} // namespace fretlumen::arranging
