#pragma once

// Note and chord names spelt in a key: B♭ in F major, A♯ in B major, and the
// chord names of `chords` with their roots and basses spelt so. Plain C++17,
// no JUCE; pure functions. Without a key, MusicTheory's sharps/flats setting
// names pitches as before.

#include "core/MusicTheory.h"
#include "core/Scales.h"

#include <optional>
#include <string>
#include <vector>

namespace fretlumen
{

/** How the note is written in the key. The key's own notes follow its signature (Cb and E# only where
    it has them); a black key outside it is written as the key leans (C major: C#, Eb, F#, Ab, Bb;
    A minor: G#, D#, F#, C#, Bb), a white key outside it as a natural. Signatures past seven sharps or
    flats count as seven. */
Spelling spelling (int note, const Key& key);

/** How the note is written in the scale: its notes by their degree above the tonic (the blues scale's
    flattened fifth is Eb in A), unless that needs a double sharp or flat; everything else as in the
    scale's key (keyOf). */
Spelling spelling (int note, const Scale& scale);

/** The pitch class's name in the key or scale, e.g. "Bb" in F major. */
std::string pitchName (int note, const Key& key);
std::string pitchName (int note, const Scale& scale);

/** The note's name and written octave in the key or scale (middleC as for noteName). */
std::string noteName (int note, int middleC, const Key& key);
std::string noteName (int note, int middleC, const Scale& scale);

/** The names of chordReadings with root and bass spelt in the key or scale: "Bb major" in F major. */
std::vector<std::string> chords (const std::vector<int>& notes, const Key& key);
std::vector<std::string> chords (const std::vector<int>& notes, const Scale& scale);

/** The names as the editor spells them: in the scale of the key when one is set, else with
    sharps or flats as `flats` says. */
std::string pitchName (int note, const std::optional<Scale>& scale, bool flats);
std::string noteName (int note, int middleC, const std::optional<Scale>& scale, bool flats);
std::vector<std::string> chords (const std::vector<int>& notes, const std::optional<Scale>& scale, bool flats);

/** The key's name with its tonic spelt in it: "F major", "Eb minor". */
std::string keyName (const Key& key);

/** The key a name gives: a letter A-G (either case), an optional # or b (or ♯ ♭), then major or
    minor ("maj", "min", "m" too; none for major), with or without a space between: "F major",
    "Bb minor", "f#m". None for anything else, or a key past seven sharps or flats ("A# major"). */
std::optional<Key> keyNamed (const std::string& name);

} // namespace fretlumen
