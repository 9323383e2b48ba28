/*
 * Maps points on the design surface to notes or neck places, and typed characters to slots of a
 * one-octave row. Both hit tests take their geometry from the design functions and report a miss
 * as -1 or nullopt. typedSlot and typedKey convert in opposite directions over the same string,
 * while shiftedOctave moves the note the row starts from. No state is kept between calls.
 */
#include "core/Input.h"

#include <cmath>
#include <cstring>

namespace fretlumen::input
{

namespace
{
bool contains (const design::Rect& r, float x, float y)
{
    // Right and bottom edges are excluded, so a point on an edge shared by two rectangles hits
    // only one.
    return x >= r.x && x < r.right() && y >= r.y && y < r.bottom();
}

} // namespace

//==============================================================================
int keyAt (float x, float y, KeyRange range)
{
    const auto [lo, hi] = range;
    const int whiteKeys = design::whiteKeyCount (lo, hi);

    if (whiteKeys == 0)
        return -1;

    // The black keys first, as they are painted over the white ones: after each white
    // key whose next note is black.
    int i = 0;

    for (int n = lo; n <= hi; ++n)
    {
        if (design::isBlackKey (n))
            continue;

        // i counts the white keys already passed, which is how the design numbers black keys; n <
        // hi keeps out a black key beyond the range.
        if (n < hi && design::isBlackKey (n + 1) && contains (design::blackKeyAfter (i, whiteKeys), x, y))
            return n + 1;

        ++i;
    }

    if (y < design::whiteKeyTop || y >= design::whiteKeyTop + design::whiteKeyHeight)
        return -1;

    const float keyWidth = design::keyboardWidth / (float)whiteKeys;
    // Floor before the cast: a point just left of the strip, at -0.3 of a key, gives -1 and is
    // rejected, where a bare cast would give 0.
    const auto slot = (int)std::floor ((x - design::keyboardLeft) / keyWidth);

    if (slot < 0 || slot >= whiteKeys)
        return -1;

    i = 0;

    for (int n = lo; n <= hi; ++n)
        if (!design::isBlackKey (n) && i++ == slot)
            return n;

    return -1;
}

std::optional<Position> positionAt (float x, float y, const design::NeckView& view, const Tuning& tuning)
{
    const int strings = (int)tuning.size();
    const int string = design::stringNearest (y, strings);

    if (string < 0 || string >= strings ||
        std::abs (y - design::stringY (string, strings)) > design::spacingOf (strings) / 2)
        return std::nullopt;

    const float unmirrored = view.mirror (x); // the mirror is its own inverse
    int fret = -1;

    if (unmirrored >= design::openNamesLeft && unmirrored < view.wireLine (0))
        fret = 0;
    else
        for (int k = 0; k < view.span && fret < 0; ++k)
            if (unmirrored >= view.wireLine (k) && unmirrored < view.wireLine (k + 1))
                fret = view.first + k;

    // With a capo the frets count from it, its own fret space and the nut's side playing the
    // open string; below it no string sounds.
    if (view.capo > 0 && fret > 0)
        fret = fret < view.capo ? -1 : fret - view.capo;

    if (!isFret (fret))
        return std::nullopt;

    return Position{ string, fret, tuning[(size_t)string] + fret };
}

//==============================================================================
int typedSlot (int character)
{
    if (character >= 'A' && character <= 'Z')
        character += 'a' - 'A';

    // strchr also finds the terminating zero, so 0 must be stopped here; larger codes could turn
    // into a letter when narrowed to char, as 0x161 would to 'a'.
    if (character <= 0 || character > 0x7f)
        return -1;

    const char* found = std::strchr (typedKeys, character);
    return found != nullptr ? (int)(found - typedKeys) : -1;
}

int typedKey (int slot)
{
    return slot >= 0 && slot < typedKeyCount ? typedKeys[slot] : 0;
}

int shiftedOctave (int first, int step)
{
    const int shifted = first + semitonesPerOctave * step;
    // A step that would leave the range is refused whole, not clamped: from 108 one octave up is
    // 120, above 115, so 108 stays.
    return shifted < 0 || shifted > highestNote - semitonesPerOctave ? first : shifted;
}

} // namespace fretlumen::input
