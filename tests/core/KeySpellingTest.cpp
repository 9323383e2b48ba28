/*
 * Checks how pitches, keys, scales and chords are written as note names. The same sounding pitch
 * gets a sharp or a flat depending on the key or scale passed along, and the tests compare names
 * with fixed tables or turn the spelling back into a pitch. Loops over the signatures from seven
 * flats to seven sharps cover major and minor, while the tables hold the cases where two spellings
 * compete. Reading a key name back into a key is checked as the reverse of writing it.
 */
#include "core/KeySpelling.h"

#include <gtest/gtest.h>

#include <optional>

#include <set>

namespace fretlumen
{
namespace
{

using Names = std::vector<std::string>;

// The names of pitch classes 0 to 11 in order, so that one comparison covers all twelve notes of a
// key.
Names chromatic (const Key& key)
{
    Names names;
    for (int pc = 0; pc < 12; ++pc)
        names.push_back (pitchName (pc, key));
    return names;
}

TEST (KeySpelling, eachKeyWritesItsOwnNotesAndLeansForTheOthers)
{
    struct Case
    {
        Key key;
        Names names; // C up to B
    };
    // F# major and the key of six flats sound the same but differ in spelling: pitch class 5 is E#
    // in one and F in the other, and 11 is B in one and Cb in the other.
    const Case cases[]{
        { majorKey (0), { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" } },
        { majorKey (5), { "C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" } },
        { majorKey (11), { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" } },
        { minorKey (9), { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "B" } },
        { minorKey (4), { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" } },
        { majorKey (3), { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" } },
        { Key{ -6, false }, { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "Cb" } },
        { majorKey (6), { "C", "C#", "D", "D#", "E", "E#", "F#", "G", "G#", "A", "A#", "B" } },
        { Key{ 7, false }, { "B#", "C#", "D", "D#", "E", "E#", "F#", "G", "G#", "A", "A#", "B" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (keyName (c.key));
        EXPECT_EQ (chromatic (c.key), c.names);
    }
}

TEST (KeySpelling, theWrittenNoteSoundsThePitchAndKeepsItsWrittenOctave)
{
    // Indexed by letter from A, while the values count semitones from C, so C at index 2 holds 0.
    static constexpr int naturalPitch[]{ 9, 11, 0, 2, 4, 5, 7 }; // A to G
    for (int fifths = -7; fifths <= 7; ++fifths)
        for (const bool minor : { false, true })
            for (int note = 0; note <= highestNote; ++note)
            {
                const Spelling spelt = spelling (note, Key{ fifths, minor });
                // No note may need a double sharp or double flat, whatever the key.
                ASSERT_LE (std::abs (spelt.alter), 1);
                // The octave belongs to the written letter, not to the sound. Note 59 in six flats
                // is Cb4: 0 for C, minus 1, plus 12 * 5, gives 59 again.
                EXPECT_EQ (naturalPitch[spelt.step - 'A'] + spelt.alter + 12 * (spelt.octave + 1), note)
                    << fifths << " " << minor << " " << note;
            }

    // The second argument is the octave number that middle C, note 60, is written with: 70 is in
    // octave 4 when it is 4 and in octave 3 when it is 3. B#3 sounds as note 60 but keeps the
    // octave of its letter B.
    EXPECT_EQ (noteName (59, 4, Key{ -6, false }), "Cb4");
    EXPECT_EQ (noteName (60, 4, Key{ 7, false }), "B#3");
    EXPECT_EQ (noteName (70, 4, majorKey (5)), "Bb4");
    EXPECT_EQ (noteName (70, 3, majorKey (11)), "A#3");
}

TEST (KeySpelling, everySignatureWritesItsScaleOnSevenLettersWithItsAccidentals)
{
    for (int fifths = -7; fifths <= 7; ++fifths)
        for (const bool minor : { false, true })
        {
            const Key key{ fifths, minor };
            SCOPED_TRACE (keyName (key));
            // A set drops repeats, so a scale that used one letter twice, such as F and F#, would
            // come out with fewer than seven.
            std::set<char> letters;
            int accidentals = 0;
            for (const int pc : pitchClasses (scaleOf (key)))
            {
                const Spelling spelt = spelling (pc, key);
                letters.insert (spelt.step);
                accidentals += spelt.alter;
            }
            EXPECT_EQ (letters.size(), 7u);
            // Sharps count as +1 and flats as -1, so the sum has to equal the signature: D major
            // has F# and C#, which gives 2.
            EXPECT_EQ (accidentals, fifths);
        }
}

TEST (KeySpelling, keyNames)
{
    EXPECT_EQ (keyName (majorKey (5)), "F major");
    EXPECT_EQ (keyName (majorKey (6)), "F# major");
    // The signature with fewer accidentals wins: Db major has five flats where C# major has seven
    // sharps. At pitch classes with six either way, major takes the sharps (F#) and minor the
    // flats (Eb).
    EXPECT_EQ (keyName (majorKey (1)), "Db major");
    EXPECT_EQ (keyName (minorKey (3)), "Eb minor");
    EXPECT_EQ (keyName (minorKey (8)), "G# minor");
    EXPECT_EQ (keyName (Key{ -7, false }), "Cb major");
    // Twelve fifths lead back to the same tonic, so 40 is three full turns past 4.
    EXPECT_EQ (keyName (Key{ 40, true }), keyName (Key{ 4, true })) << "past seven sharps: still a key";
}

TEST (KeySpelling, keysAreNamedAsPlayersWriteThem)
{
    // Every signature's own name reads back as it.
    for (int fifths = -7; fifths <= 7; ++fifths)
        for (const bool minor : { false, true })
            EXPECT_EQ (keyNamed (keyName ({ fifths, minor })), (Key{ fifths, minor })) << keyName ({ fifths, minor });

    struct Case
    {
        const char* name;
        std::optional<Key> key;
    };
    // The tonic may be in lower case, and a space or a hyphen may stand before the mode. A# major
    // and Fb minor are refused because they would need ten sharps and eleven flats, past the seven
    // a signature can hold.
    const Case cases[]{
        { "F", Key{ -1, false } },
        { "f#m", Key{ 3, true } },
        { "Bbm", Key{ -5, true } },
        { "C# major", Key{ 7, false } },
        { "Eb-minor", Key{ -6, true } },
        { "a min", Key{ 0, true } },
        { "D\xe2\x99\xad maj", Key{ -5, false } },
        { "A# major", std::nullopt },
        { "H", std::nullopt },
        { "C dorian", std::nullopt },
        { "", std::nullopt },
        { "Fb minor", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (keyNamed (c.name), c.key) << c.name;
}

TEST (KeySpelling, scalesWriteTheirNotesByDegree)
{
    struct Case
    {
        Scale scale;
        int note;
        const char* name;
    };
    // The degree of the scale picks the letter. In A blues, pitch class 3 lies six semitones above
    // the tonic and is a lowered fifth, so it takes the letter E and becomes Eb.
    const Case cases[]{
        { { 9, ScaleType::blues }, 3, "Eb" },            // the flattened fifth, where A minor writes D#
        { { 4, ScaleType::blues }, 10, "Bb" },           // E blues
        { { 9, ScaleType::harmonicMinor }, 8, "G#" },    //
        { { 9, ScaleType::melodicMinor }, 6, "F#" },     //
        { { 5, ScaleType::lydian }, 11, "B" },           // F lydian's raised fourth
        { { 2, ScaleType::dorian }, 11, "B" },           //
        { { 1, ScaleType::dorian }, 10, "A#" },          // C# dorian, in B major's signature
        { { 6, ScaleType::lydian }, 0, "C" },            // Gb lydian's raised fourth
        { { 8, ScaleType::harmonicMinor }, 7, "G" },     // G# harmonic minor: G, not F double sharp
        { { 10, ScaleType::minorPentatonic }, 1, "Db" }, //
        { { 9, ScaleType::blues }, 8, "G#" },            // outside the scale: as in A minor
    };
    for (const auto& c : cases)
    {
        // The tonic is added as a number because several cases share a scale type.
        SCOPED_TRACE (std::string (scaleName (c.scale.type)) + " " + std::to_string (c.scale.tonic));
        EXPECT_EQ (pitchName (c.note, c.scale), c.name);
    }
    EXPECT_EQ (noteName (63, 4, Scale{ 9, ScaleType::blues }), "Eb4");
}

TEST (KeySpelling, chordNamesSpeltInTheKey)
{
    struct Case
    {
        std::vector<int> notes;
        Key key;
        Names names;
    };
    // The last two cases hold the same notes, and only the key changes the root of the second
    // reading: Eb in three flats, D# in four sharps.
    const Case cases[]{
        { { 53, 57, 60 }, majorKey (5), { "F major" } },
        { { 58, 62, 65 }, majorKey (5), { "Bb major" } },
        { { 60, 64, 67 }, majorKey (5), { "C major" } },
        { { 54, 58, 61 }, majorKey (11), { "F# major" } },
        { { 51, 54, 58 }, majorKey (11), { "D# minor" } },
        { { 50, 53, 56, 58 }, majorKey (3), { "Bb 7/D" } },
        { { 48, 51, 55, 58 }, majorKey (3), { "C minor 7", "Eb 6/C" } },
        { { 48, 51, 55, 58 }, majorKey (4), { "C minor 7", "D# 6/C" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (keyName (c.key));
        // Compares the whole list, so a missing, extra or reordered reading fails too.
        EXPECT_EQ (chords (c.notes, c.key), c.names);
    }
    // Without a key the sharps/flats setting names them as before.
    EXPECT_EQ (chords ({ 58, 62, 65 }, false), (Names{ "A# major" }));
    // A scale can stand in for the key; C natural minor spells pitch class 3 as Eb.
    EXPECT_EQ (chords ({ 51, 55, 58 }, Scale{ 0, ScaleType::naturalMinor }), (Names{ "Eb major" }));
}

} // namespace
} // namespace fretlumen
