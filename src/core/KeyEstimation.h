#pragma once

// The key of a part estimated from its notes where the file does not state it:
// how long each pitch class sounds, correlated with the Krumhansl-Kessler
// profiles of the 24 major and minor keys (the Krumhansl-Schmuckler method),
// less the share of the sound that lies outside the key's notes: a riff on E
// with G and D in it is E minor even where it leaves the third out, and a
// modal vamp takes a key that holds its notes (a D dorian vamp is D minor, its
// B the melodic minor's raised sixth; an A mixolydian vamp is D major, as no
// major key on A holds its G). Plain C++17, no JUCE; pure functions.

#include "core/Onsets.h"
#include "core/Scales.h"

#include <array>
#include <optional>
#include <vector>

namespace fretlumen
{

/** How much each pitch class (index 0 = C) sounds in a part. */
using PitchClassWeights = std::array<double, semitonesPerOctave>;

/** A note without an end (or ending at its start) still counts as heard: as long as a short note. */
inline constexpr double shortestHeardSeconds = 0.05;

/** The seconds each pitch class sounds over the notes, each note at least shortestHeardSeconds;
    notes with a start or end that is not a number are left out. */
PitchClassWeights durationWeights (const std::vector<TimedNote>& notes);

/** How much a key loses for each share of the sound outside its notes, against a correlation of
    -1 to 1. Chosen by hand on worked examples (no part with a stated key was at hand to fit it on):
    one outside note in ten costs as much as the difference between two neighbouring keys' fits. */
inline constexpr double outsidePenalty = 2.0;

struct KeyEstimate
{
    Key key;

    /** Pearson correlation of the weights with the key's profile, -1 to 1. */
    double correlation = 0.0;

    /** The share of the weight on pitch classes outside the key: outside the major scale, or for
        a minor key outside the natural minor with its raised sixth and seventh. */
    double outside = 0.0;

    /** What the keys are ranked by: correlation - outsidePenalty * outside. */
    double score() const { return correlation - outsidePenalty * outside; }
};

/** The major or minor key that scores best on the weights, spelt with its usual signature
    (majorKey, minorKey), major before minor and C upward among equals; none when nothing sounds
    or every pitch class sounds alike. */
std::optional<KeyEstimate> estimateKey (const PitchClassWeights& weights);

/** estimateKey of the notes' durationWeights. */
std::optional<KeyEstimate> estimateKey (const std::vector<TimedNote>& notes);

} // namespace fretlumen
