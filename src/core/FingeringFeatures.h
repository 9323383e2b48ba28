#pragma once

// What a guitarist weighs when fingering a part, as named features of the
// fingering's lattice (core/Fingering.h), and a cost model that sums them with
// learned weights. The weights come from human tab: bench/fit fits them and
// writes core/FingeringWeightsGuitar.cpp and core/FingeringWeightsBass.cpp. Plain C++17, no JUCE.

#include "core/Fingering.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace fretlumen
{

/** What a feature looks at: a voicing alone, a voicing with the hand where it sits, or the
    hand's move into a column. */
enum class FeatureKind
{
    voicing,
    placed,
    shift,
    form
};

/** The features, in a fixed order; see featureNames(). */
inline constexpr std::size_t featureCount = 81;

using FeatureVector = std::array<double, featureCount>;

struct FeatureInfo
{
    const char* name;
    FeatureKind kind;
    bool cost;           // only ever costs, never rewards: its weight is not negative
    const char* meaning; // what a player means by it
};

/** Every feature's name, kind and meaning, in the order of a FeatureVector. */
const std::array<FeatureInfo, featureCount>& featureInfos();

/** One learned weight, by the name of its feature. */
struct NamedWeight
{
    const char* feature;
    double weight;
};

struct WeightTable
{
    const NamedWeight* entries;
    std::size_t count;
};

/** The weights fitted to six-string guitar tab (core/FingeringWeightsGuitar.cpp). */
const WeightTable& guitarWeightTable();

/** The weights fitted to bass tab of four and five strings (core/FingeringWeightsBass.cpp). */
const WeightTable& bassWeightTable();

/** The table that fingers music on open strings tuned so: the bass's where a bass plays them
    (playsAsBass, core/Instruments.h), the guitar's on every other instrument. */
const WeightTable& weightTableFor (const Tuning& tuning);

/** A table's weights in feature order; features it does not name weigh nothing. */
FeatureVector weightsOf (const WeightTable& table);

/** The sum of the features with the given weights, at every step of the lattice. It keeps what a
    search has asked of a column for the columns alike after it: one search at a time. */
class LinearFingeringCosts final : public FingeringCosts
{
public:
    LinearFingeringCosts (const std::vector<FingeringColumn>& columns, const Tuning& tuning,
                          const FeatureVector& weights);
    ~LinearFingeringCosts() override;

    double place (std::size_t column, std::size_t voicing, int hand) const override;
    double shift (std::size_t column, int from, int to) const override;
    void shifts (std::size_t column, const int* from, std::size_t count, int to, double* costs) const override;
    double formChanged (std::size_t column) const override;

    /** The features of one path through the lattice, summed. */
    FeatureVector featuresOf (const FingeringPath& path) const;

    struct Data;

private:
    const std::vector<FingeringColumn>& columns;
    const Tuning& tuning;
    FeatureVector weights;
    std::unique_ptr<Data> data;
};

/** The fingering with the fitted weights of the instrument the tuning tells (weightTableFor). */
FingeringPath fingerAsLearned (const std::vector<FingeringColumn>& columns, const Tuning& tuning);

} // namespace fretlumen
