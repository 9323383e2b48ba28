#include "core/KeyEstimation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace fretlumen
{

namespace
{
// Krumhansl and Kessler's probe-tone ratings (1982) of each degree from the tonic upward.
constexpr PitchClassWeights majorProfile{ 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
constexpr PitchClassWeights minorProfile{ 6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };

// The pitch classes each mode uses, as semitones above the tonic: the major scale; the natural minor
// with the raised sixth and seventh that its melodic and harmonic forms take.
constexpr bool majorUses[semitonesPerOctave]{ true,  false, true,  false, true,  true,
                                              false, true,  false, true,  false, true };
constexpr bool minorUses[semitonesPerOctave]{
    true, false, true, true, false, true, false, true, true, true, true, true
};

// Pearson correlation of the weights with the profile turned to start at the tonic; NaN when either
// does not vary.
double correlation (const PitchClassWeights& weights, const PitchClassWeights& profile, int tonic)
{
    const double n = semitonesPerOctave;
    const double meanWeight = std::accumulate (weights.begin(), weights.end(), 0.0) / n;
    const double meanProfile = std::accumulate (profile.begin(), profile.end(), 0.0) / n;

    double covariance = 0.0, weightVariance = 0.0, profileVariance = 0.0;
    for (int pc = 0; pc < semitonesPerOctave; ++pc)
    {
        const double w = weights[(size_t)pc] - meanWeight;
        const double p = profile[(size_t)pitchClass (pc - tonic)] - meanProfile;
        covariance += w * p;
        weightVariance += w * w;
        profileVariance += p * p;
    }
    return covariance / std::sqrt (weightVariance * profileVariance);
}
} // namespace

PitchClassWeights durationWeights (const std::vector<TimedNote>& notes)
{
    PitchClassWeights weights{};
    for (const TimedNote& note : notes)
        if (std::isfinite (note.start) && std::isfinite (note.end))
            weights[(size_t)pitchClass (note.pitch)] += std::max (note.end - note.start, shortestHeardSeconds);
    return weights;
}

std::optional<KeyEstimate> estimateKey (const PitchClassWeights& weights)
{
    const double total = std::accumulate (weights.begin(), weights.end(), 0.0);
    std::optional<KeyEstimate> best;
    for (const bool minor : { false, true })
        for (int tonic = 0; tonic < semitonesPerOctave; ++tonic)
        {
            KeyEstimate candidate{ minor ? minorKey (tonic) : majorKey (tonic),
                                   correlation (weights, minor ? minorProfile : majorProfile, tonic), 0.0 };
            for (int pc = 0; pc < semitonesPerOctave; ++pc)
                if (!(minor ? minorUses : majorUses)[pitchClass (pc - tonic)])
                    candidate.outside += weights[(size_t)pc] / total;

            // NaN compares false: a flat histogram, or none, gives no key.
            if (best ? candidate.score() > best->score() : std::isfinite (candidate.score()))
                best = candidate;
        }
    return best;
}

std::optional<KeyEstimate> estimateKey (const std::vector<TimedNote>& notes)
{
    return estimateKey (durationWeights (notes));
}

} // namespace fretlumen
