/*
 * Spells each note as an interval label. intervalLabels finds the lowest note once and passes each
 * note to intervalLabel, which picks the reference: chord root, key tonic or lowest note. The
 * distance then goes to chordToneLabel or scaleDegreeLabel, which reduce it to one octave first.
 * Scale notes are spelled from their degree, and notes outside the scale fall back to the chord
 * spelling with no quality.
 */
#include "core/Intervals.h"

#include <algorithm>
#include <cstdlib>

namespace fretlumen
{

namespace
{
// The common name of each interval above the root, by semitones: a number, flattened or not.
struct CommonLabel
{
    bool flattened;
    const char* number;
};
constexpr CommonLabel commonLabels[semitonesPerOctave]{
    { false, "R" }, { true, "2" },  { false, "2" }, { true, "3" },  { false, "3" }, { false, "4" },
    { true, "5" },  { false, "5" }, { true, "6" },  { false, "6" }, { true, "7" },  { false, "7" },
};

std::string commonLabel (int interval)
{
    // Indexes without a check, so the interval must already be reduced to 0 to 11.
    const CommonLabel& label = commonLabels[interval];
    return std::string (label.flattened ? flatSign : "") + label.number;
}

// The natural interval of each degree in semitones above the tonic, as in the major scale.
constexpr int majorDegree[]{ 0, 0, 2, 4, 5, 7, 9, 11 };

constexpr int second = 2, fourth = 5, sixth = 9, augmentedFifth = 8;

bool says (const std::string& quality, const char* word)
{
    return quality.find (word) != std::string::npos;
}
} // namespace

std::string chordToneLabel (int semitones, const std::string& quality)
{
    const int interval = pitchClass (semitones);
    if (interval == augmentedFifth && says (quality, "augmented"))
        return std::string (sharpSign) + "5";
    // Compares the whole name, unlike the substring tests around it, so a longer name containing
    // these words keeps the plain 6.
    if (interval == sixth && quality == "diminished 7")
        return std::string (flatSign) + flatSign + "7";
    // With "add9", a note 14 semitones up reduces to 2 and reads "9"; a flattened second is a
    // different interval and stays ♭2.
    if (interval == second && says (quality, "9"))
        return "9";
    if (interval == fourth && says (quality, "11"))
        return "11";
    if (interval == sixth && says (quality, "13"))
        return "13";
    return commonLabel (interval);
}

std::string scaleDegreeLabel (int semitones, ScaleType type)
{
    const int interval = pitchClass (semitones);
    const auto& steps = scaleSteps (type);
    const auto step =
        std::find_if (steps.begin(), steps.end(), [interval] (const ScaleStep& s) { return s.semitones == interval; });
    if (step == steps.end())
        return chordToneLabel (interval, {});
    // The tonic reads "R", as in chords, not "1".
    if (step->degree == 1)
        return commonLabel (0);

    // The distance from the major scale's degree gives the signs: a sixth degree at 8 semitones is
    // 8 - 9 = -1, so ♭6; a fourth at 6 is 6 - 5 = 1, so ♯4.
    const int alter = interval - majorDegree[step->degree];
    std::string label;
    for (int i = 0; i < std::abs (alter); ++i)
        label += alter > 0 ? sharpSign : flatSign;
    return label + std::to_string (step->degree);
}

std::string intervalLabel (int note, int lowest, const std::optional<ChordReading>& chord,
                           const std::optional<Scale>& key)
{
    // The difference may be negative: C over a root of B is 0 - 11 = -11, which reduces to 1. A
    // null quality becomes empty text, since a string can't be built from null.
    if (chord)
        return chordToneLabel (pitchClass (note) - pitchClass (chord->root),
                               chord->quality != nullptr ? chord->quality : "");
    if (key)
        return scaleDegreeLabel (pitchClass (note) - pitchClass (key->tonic), key->type);
    return chordToneLabel (pitchClass (note) - pitchClass (lowest), {});
}

std::vector<std::string> intervalLabels (const std::vector<int>& notes, const std::optional<ChordReading>& chord,
                                         const std::optional<Scale>& key)
{
    std::vector<std::string> labels;
    if (notes.empty())
        return labels;

    // Needs at least one note, hence the early return above; the notes may come in any order.
    const int lowest = *std::min_element (notes.begin(), notes.end());
    for (const int note : notes)
        labels.push_back (intervalLabel (note, lowest, chord, key));
    return labels;
}

} // namespace fretlumen
