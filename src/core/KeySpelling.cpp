#include "core/KeySpelling.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace fretlumen
{

namespace
{
constexpr int lettersPerOctave = 7;

// The natural letters along the line of fifths: position -1 is F, 0 is C, 5 is B; seven positions
// further is the same letter one sharp higher.
constexpr char lettersByFifths[lettersPerOctave + 1] = "FCGDAEB";
constexpr int fifthOfF = -1;
constexpr int fifthOfB = 5;

constexpr char letters[lettersPerOctave + 1] = "CDEFGAB";
constexpr int naturalPitch[lettersPerOctave]{ 0, 2, 4, 5, 7, 9, 11 };

int letterIndex (char step)
{
    return (int)(std::find (letters, letters + lettersPerOctave, step) - letters);
}

std::int64_t floorDiv (std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return a % b < 0 ? q - 1 : q;
}

// The letter and alteration completed by the octave in which the written note lies: B#3 sounds as C4.
Spelling written (char step, int alter, int note)
{
    const std::int64_t writtenPitch = naturalPitch[letterIndex (step)] + alter;
    return { step, alter, (int)(floorDiv ((std::int64_t)note - writtenPitch, semitonesPerOctave) - 1) };
}

Spelling atFifth (int position, int note)
{
    const int shifted = position - fifthOfF;
    return written (lettersByFifths[((shifted % lettersPerOctave) + lettersPerOctave) % lettersPerOctave],
                    (int)floorDiv (shifted, lettersPerOctave), note);
}

// A black key outside the key is written on the side of the line of fifths where the key lies:
// around its second degree for a major key and its tonic for a minor one (doubled, to stay whole).
int doubledLean (const Key& key, int fifths)
{
    constexpr int majorLean = 3, minorLean = 7;
    return 2 * fifths + (key.minor ? minorLean : majorLean);
}

template <typename Speller> std::vector<std::string> spelledChords (const std::vector<int>& notes, Speller spell)
{
    std::vector<std::string> names;
    for (const ChordReading& reading : chordReadings (notes))
        names.push_back (chordName (reading, pitchName (spell (reading.root)), pitchName (spell (reading.bass))));
    return names;
}
} // namespace

//==============================================================================
Spelling spelling (int note, const Key& key)
{
    const int fifths = std::clamp (key.fifths, -mostAccidentals, mostAccidentals);

    // The pitch class's place on the line of fifths within one octave of positions (C = 0, G = 1, ...).
    const int position = pitchClass (semitonesPerFifth * pitchClass (note));

    // The key's seven notes lie at fifths - 1 ... fifths + 5.
    const int lowestInKey = fifths - 1;
    const int inKey = lowestInKey + pitchClass (position - lowestInKey);
    if (inKey <= fifths + 5)
        return atFifth (inKey, note);

    const int natural = position > fifthOfB ? position - semitonesPerOctave : position;
    if (natural >= fifthOfF)
        return atFifth (natural, note);

    // A black key: sharp at `position` (6-10) or flat twelve places lower.
    const int flat = position - semitonesPerOctave;
    const int lean = doubledLean (key, fifths);
    return atFifth (std::abs (2 * position - lean) < std::abs (2 * flat - lean) ? position : flat, note);
}

Spelling spelling (int note, const Scale& scale)
{
    const Key key = keyOf (scale);
    if (const ScaleStep* step = stepOf (note, scale))
    {
        const Spelling tonic = spelling (scale.tonic, key);
        const int letter = (letterIndex (tonic.step) + step->degree - 1) % lettersPerOctave;
        int alter = pitchClass (pitchClass (note) - naturalPitch[letter]);
        if (alter > semitonesPerOctave / 2)
            alter -= semitonesPerOctave;
        if (std::abs (alter) <= 1)
            return written (letters[letter], alter, note);
    }
    return spelling (note, key);
}

std::string pitchName (int note, const Key& key)
{
    return pitchName (spelling (note, key));
}

std::string pitchName (int note, const Scale& scale)
{
    return pitchName (spelling (note, scale));
}

std::string noteName (int note, int middleC, const Key& key)
{
    return noteName (spelling (note, key), middleC);
}

std::string noteName (int note, int middleC, const Scale& scale)
{
    return noteName (spelling (note, scale), middleC);
}

std::vector<std::string> chords (const std::vector<int>& notes, const Key& key)
{
    return spelledChords (notes, [&key] (int pc) { return spelling (pc, key); });
}

std::vector<std::string> chords (const std::vector<int>& notes, const Scale& scale)
{
    return spelledChords (notes, [&scale] (int pc) { return spelling (pc, scale); });
}

std::string pitchName (int note, const std::optional<Scale>& scale, bool flats)
{
    return scale ? pitchName (note, *scale) : pitchName (note, flats);
}

std::string noteName (int note, int middleC, const std::optional<Scale>& scale, bool flats)
{
    return scale ? noteName (note, middleC, *scale) : noteName (note, middleC, flats);
}

std::vector<std::string> chords (const std::vector<int>& notes, const std::optional<Scale>& scale, bool flats)
{
    return scale ? chords (notes, *scale) : chords (notes, flats);
}

std::string keyName (const Key& key)
{
    return pitchName (tonicOf (key), key) + (key.minor ? " minor" : " major");
}

std::optional<Key> keyNamed (const std::string& name)
{
    // The major key on each letter, along the line of fifths from F.
    static constexpr int majorFifthsOfLetter[lettersPerOctave]{ 0, 2, 4, -1, 1, 3, 5 }; // C D E F G A B
    constexpr int minorFromMajor = -3;                                                  // A minor: C major's

    if (name.empty())
        return std::nullopt;

    const char letter = (char)std::toupper ((unsigned char)name[0]);
    const int index = letterIndex (letter);
    if (index >= lettersPerOctave)
        return std::nullopt;

    std::string rest = name.substr (1);
    int alter = 0;
    if (!rest.empty() && (rest[0] == '#' || rest[0] == 'b'))
    {
        // After the letter a "b" is always the flat: "Bbm" is B flat minor.
        alter = rest[0] == '#' ? 1 : -1;
        rest = rest.substr (1);
    }
    else if (rest.rfind (sharpSign, 0) == 0 || rest.rfind (flatSign, 0) == 0)
    {
        alter = rest.rfind (sharpSign, 0) == 0 ? 1 : -1;
        rest = rest.substr (std::string (sharpSign).size());
    }

    rest.erase (0, rest.find_first_not_of (" -_"));
    std::string mode;
    for (const char c : rest)
        mode += (char)std::tolower ((unsigned char)c);

    bool minor = false;
    if (mode == "minor" || mode == "min" || rest == "m")
        minor = true;
    else if (!(mode.empty() || mode == "major" || mode == "maj" || rest == "M"))
        return std::nullopt;

    const int fifths = majorFifthsOfLetter[index] + lettersPerOctave * alter + (minor ? minorFromMajor : 0);
    if (std::abs (fifths) > mostAccidentals)
        return std::nullopt;
    return Key{ fifths, minor };
}

} // namespace fretlumen
