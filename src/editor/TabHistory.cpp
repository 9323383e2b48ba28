#include "editor/TabHistory.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace fretlumen
{

namespace
{
constexpr double msPerSecond = 1000.0;

std::vector<int> without (const std::vector<int>& sorted, const std::vector<int>& removed)
{
    std::vector<int> rest;
    std::set_difference (sorted.begin(), sorted.end(), removed.begin(), removed.end(), std::back_inserter (rest));
    return rest;
}

bool contains (const std::vector<int>& sorted, int note)
{
    return std::binary_search (sorted.begin(), sorted.end(), note);
}

bool anyOf (const std::vector<int>& notes, const std::vector<int>& sorted)
{
    return std::any_of (notes.begin(), notes.end(), [&sorted] (int note) { return contains (sorted, note); });
}

/** Some note the column holds from the one before (sounding in both, not struck anew, and on
    a string) is no longer on the string and fret where the column before played it. */
bool movesHeld (const Column& before, const Column& column, const Tuning& tuning)
{
    std::vector<int> held;
    for (const int note : without (without (column.notes, column.starts), column.dropped))
        if (contains (before.notes, note))
            held.push_back (note);

    return voicingKeepingHeld ({ column.shape }, before.shape, held, tuning).refretted;
}
} // namespace

bool TabHistory::joinsLast (double now, const std::vector<int>& notes, const std::vector<int>& before) const
{
    if (played.empty() || strumOver)
        return false;

    const Column& last = played.back();
    const auto pressed = without (notes, before);
    return !pressed.empty() && joinsColumn ((now - last.time) / msPerSecond, anyOf (pressed, last.starts),
                                            anyOf (without (before, notes), last.starts));
}

void TabHistory::update (double now, const std::vector<int>& notes, const std::vector<int>& before, const Shape* shape,
                         const Tuning& tuning, bool flats)
{
    static constexpr size_t mostColumns = 10000; // a long session's worth; the oldest go first

    const bool joins = joinsLast (now, notes, before);
    if (!played.empty() && anyOf (without (before, notes), played.back().starts))
        strumOver = true;

    if (shape == nullptr || notes.empty())
        return;

    const auto pressed = without (notes, before);

    if (joins)
    {
        Column& last = played.back();
        last.notes = notes;
        last.starts.insert (last.starts.end(), pressed.begin(), pressed.end());
        std::sort (last.starts.begin(), last.starts.end());
        fill (last, *shape, tuning, flats);
        return;
    }

    Column column;
    column.time = now;
    column.notes = notes;
    column.starts = pressed;
    fill (column, *shape, tuning, flats);

    // Letting go of notes needs a column only when the ones still held moved.
    if (pressed.empty() && !column.refretted)
        return;

    if (played.size() >= mostColumns)
    {
        played.erase (played.begin());
        curves.erase (curves.begin());
        for (auto& held : bending)
            if (held.column-- == 0)
                held.note = -1; // its column went with the oldest
    }

    played.push_back (std::move (column));
    curves.emplace_back();
    strumOver = false;
}

void TabHistory::bend (double now, int string, int note, double semitones, const Tuning& tuning)
{
    if (string < 0 || (size_t)string >= tuning.size())
        return;
    if (bending.size() < tuning.size())
        bending.resize (tuning.size());

    Bending& held = bending[(size_t)string];
    const bool struck = note != held.note;
    if (struck)
    {
        // A note just struck on the string was struck in the last column, if the column plays it there.
        held.note = -1;
        const bool struckLast = note >= 0 && !played.empty() && (size_t)string < played.back().shape.frets.size() &&
                                played.back().shape.frets[(size_t)string] == note - tuning[(size_t)string] &&
                                contains (played.back().starts, note);
        if (!struckLast)
            return;
        held = { note, played.size() - 1 };
    }
    if (held.note < 0)
        return;

    // Exact on purpose: the bend either moved or did not. A note never bent keeps no curve.
    auto& strings = curves[held.column];
    const bool unbent = (size_t)string >= strings.size() || strings[(size_t)string].empty();
    if (unbent && std::equal_to<double>{}(semitones, 0.0))
        return;
    if (strings.size() < tuning.size())
        strings.resize (tuning.size());

    auto& curve = strings[(size_t)string];
    if (curve.empty()) // the bend first seen is the one it was struck with, or the first off its pitch
        curve.push_back ({ played[held.column].time, struck ? semitones : 0.0 });
    if (!std::equal_to<double>{}(curve.back().semitones, semitones))
        curve.push_back ({ now, semitones });
}

void TabHistory::fill (Column& column, const Shape& shape, const Tuning& tuning, bool flats) const
{
    column.shape = shape;
    column.chords = chords (column.notes, flats);

    // A shape of the user's own may leave held notes without a string.
    column.dropped.clear();
    for (const int note : column.notes)
        if (stringOf (shape, note, tuning) < 0)
            column.dropped.push_back (note);

    // The column being filled is the last one, or about to follow it.
    const bool isLast = !played.empty() && &column == &played.back();
    const Column* previous = isLast ? beforeLast() : (played.empty() ? nullptr : &played.back());
    column.refretted = previous != nullptr && movesHeld (*previous, column, tuning);
}

void TabHistory::reshape (const std::vector<int>& heldNotes, const Shape& shape, const Tuning& tuning)
{
    if (!played.empty() && played.back().notes == heldNotes)
    {
        Column& last = played.back();
        last.shape = shape;
        last.dropped.clear();
        const Column* previous = beforeLast();
        last.refretted = previous != nullptr && movesHeld (*previous, last, tuning);
    }
}

} // namespace fretlumen
