// The notes played in the editor: clicked keys, pinned places, typed keys, and the
// one picture they make with the processor's notes.

#include "core/EditorNotes.h"

#include <gtest/gtest.h>

namespace
{
using fretlumen::EditorNotes;
using fretlumen::NoteVisual;
using fretlumen::Position;

// Starts an octave below the 48 ... 95 strip that middle C alone gives, so the strip tests can
// tell a frozen range from a recomputed one.
constexpr fretlumen::input::KeyRange defaultStrip{ 36, 83 };

NoteVisual visual (const EditorNotes& notes, int note)
{
    return notes.visuals()[(size_t)note];
}

// The -1.0 stands where a release time would be: a sounding note has none, even if its other
// source was released earlier.
const NoteVisual held{ true, -1.0 };
NoteVisual releasedAt (double t)
{
    return { false, t };
}
} // namespace

//==============================================================================
TEST (MergedNotes, aNoteSoundsWhileEitherSourceHoldsItAndFadesFromTheLaterRelease)
{
    struct Row
    {
        const char* what;
        NoteVisual a, b, merged;
    };

    const Row rows[] = {
        { "neither ever played", {}, {}, {} },
        { "held by the first", held, {}, held },
        { "held by the second", {}, held, held },
        { "held by one, released by the other", releasedAt (5.0), held, held },
        { "released by the first only", releasedAt (5.0), {}, releasedAt (5.0) },
        { "released by the second only", {}, releasedAt (7.0), releasedAt (7.0) },
        { "released by both: the later release", releasedAt (9.0), releasedAt (7.0), releasedAt (9.0) },
    };

    for (const auto& row : rows)
    {
        fretlumen::Snapshot a{}, b{};
        // Only note 60 is filled in, so note 61 shows that merging leaves the other notes at their
        // default.
        a[60] = row.a;
        b[60] = row.b;
        const auto merged = fretlumen::merge (a, b);

        EXPECT_EQ (merged[60], row.merged) << row.what;
        EXPECT_EQ (merged[61], NoteVisual{}) << row.what;
    }
}

//==============================================================================
TEST (EditorNotes, aClickedKeyLatchesAndASecondClickReleasesItWithAFade)
{
    EditorNotes notes;
    notes.toggleKey (60, defaultStrip, 1.0);
    EXPECT_EQ (visual (notes, 60), held);

    notes.toggleKey (60, defaultStrip, 2.0);
    EXPECT_EQ (visual (notes, 60), releasedAt (2.0));
}

TEST (EditorNotes, aNoteClickedAndTypedStaysHeldUntilBothLetGo)
{
    EditorNotes notes;
    notes.toggleKey (60, defaultStrip, 1.0);
    notes.typedDown (0, 2.0); // A plays C4 from the start

    // This click lets go of the clicked hold only. The typed key still holds 60, so no fade may
    // start at 3.0; it starts at 4.0, when the last hold ends.
    notes.toggleKey (60, defaultStrip, 3.0);
    EXPECT_EQ (visual (notes, 60), held);

    notes.typedUp (0, 4.0);
    EXPECT_EQ (visual (notes, 60), releasedAt (4.0));
}

TEST (EditorNotes, theStripKeepsTheClickedRangeUntilTheLastClickedKeyIsReleased)
{
    EditorNotes notes;
    const std::vector<int> middleC{ 60 }; // alone it would move the strip to 48 ... 95
    // Guards the test itself: if middle C alone already gave the default strip, the checks below
    // would pass without any freezing.
    ASSERT_NE (fretlumen::design::keyboardRange (middleC), defaultStrip);

    notes.toggleKey (60, defaultStrip, 1.0);
    notes.toggleKey (64, { 48, 95 }, 2.0); // a later click does not move the frozen range
    EXPECT_EQ (notes.stripRange (middleC), defaultStrip);

    // Key 64 is still latched, so releasing the key that froze the strip must not thaw it.
    notes.toggleKey (60, defaultStrip, 3.0);
    EXPECT_EQ (notes.stripRange (middleC), defaultStrip);

    notes.toggleKey (64, defaultStrip, 4.0);
    EXPECT_FALSE (notes.stripFrozen());
    EXPECT_EQ (notes.stripRange (middleC), fretlumen::design::keyboardRange (middleC));
}

TEST (EditorNotes, aClickedPlaceIsPinnedAndASecondClickReleasesIt)
{
    EditorNotes notes;
    // String 1, fret 3, note 48: strings count from the lowest at 0, so the open A string's 45
    // plus 3 gives 48, and the pin appears at index 1 of the frets.
    notes.togglePosition ({ 1, 3, 48 }, 1.0);
    EXPECT_EQ (visual (notes, 48), held);
    EXPECT_EQ (notes.pins().frets, (fretlumen::Shape::Frets{ -1, 3, -1, -1, -1, -1 }));

    notes.togglePosition ({ 1, 3, 48 }, 2.0);
    EXPECT_EQ (visual (notes, 48), releasedAt (2.0));
    EXPECT_EQ (notes.pins(), fretlumen::Shape{});
}

TEST (EditorNotes, anotherPlaceOnAPinnedStringMovesThePin)
{
    EditorNotes notes;
    notes.togglePosition ({ 1, 3, 48 }, 1.0);
    notes.togglePosition ({ 2, 2, 52 }, 2.0);
    notes.togglePosition ({ 1, 5, 50 }, 3.0); // a string sounds one note

    // The replaced note fades from the time of the click that moved the pin, while the pin on
    // string 2 is untouched.
    EXPECT_EQ (visual (notes, 48), releasedAt (3.0));
    EXPECT_EQ (visual (notes, 50), held);
    EXPECT_EQ (visual (notes, 52), held);
    EXPECT_EQ (notes.pins().frets, (fretlumen::Shape::Frets{ -1, 5, 2, -1, -1, -1 }));
}

TEST (EditorNotes, aTypedKeyHoldsItsNoteUntilItGoesUpWhateverTheOctaveDoesMeanwhile)
{
    EditorNotes notes;
    EXPECT_TRUE (notes.typedDown (12, 1.0));  // K: the C above
    EXPECT_FALSE (notes.typedDown (12, 1.5)); // its auto-repeat
    // The octave is now 72. If the release worked out its note afresh it would get 72 + 12 = 84,
    // and 72 would sound on forever.
    notes.shiftOctave (+1);

    EXPECT_TRUE (notes.typedUp (12, 2.0));
    EXPECT_EQ (visual (notes, 72), releasedAt (2.0)); // the note it latched, one press
    EXPECT_FALSE (notes.typedUp (12, 2.5));

    notes.typedDown (12, 3.0);
    EXPECT_EQ (visual (notes, 84), held);
}

TEST (EditorNotes, theTypedOctaveStartsAtMiddleCAndStopsAtTheEnds)
{
    EditorNotes notes;
    EXPECT_EQ (notes.octave(), 60);

    // Five steps take 60 down to 0; the other fifteen must change nothing.
    for (int i = 0; i < 20; ++i)
        notes.shiftOctave (-1);

    EXPECT_EQ (notes.octave(), 0);

    for (int i = 0; i < 20; ++i)
        notes.shiftOctave (+1);

    // From 0, nine steps of 12 reach 108. One more would put offset 12 at 132, past the last MIDI
    // note, 127.
    EXPECT_EQ (notes.octave(), 108);
    notes.typedDown (12, 1.0);
    EXPECT_EQ (visual (notes, 120), held);
}

TEST (EditorNotes, resetForgetsEveryNoteWithoutAFadeAndAKeyStillDownStaysSilent)
{
    EditorNotes notes;
    notes.toggleKey (60, defaultStrip, 1.0);
    notes.togglePosition ({ 0, 3, 43 }, 1.0);
    notes.typedDown (4, 1.0); // D: E4
    notes.toggleKey (70, defaultStrip, 1.0);
    // Leaves 70 released but with a fade time, so the reset is tested on fading notes as well as
    // on clicked, pinned and typed ones.
    notes.toggleKey (70, defaultStrip, 2.0); // fading

    notes.reset();

    for (const int n : { 60, 43, 64, 70 })
        EXPECT_EQ (visual (notes, n), NoteVisual{}) << n;

    EXPECT_EQ (notes.pins(), fretlumen::Shape{});
    EXPECT_FALSE (notes.stripFrozen());

    // The reset drops the note but remembers that the key is down; otherwise the key's auto-repeat
    // would bring 64 straight back.
    EXPECT_FALSE (notes.typedDown (4, 3.0)); // still down since before the reset
    // This release ends the press without starting a fade, since 64 was already forgotten. Only
    // after it does a new press sound.
    notes.typedUp (4, 4.0);
    EXPECT_EQ (visual (notes, 64), NoteVisual{});

    notes.typedDown (4, 5.0);
    EXPECT_EQ (visual (notes, 64), held);
}
