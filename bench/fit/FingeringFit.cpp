#include "fit/FingeringFit.h"

#include "core/Instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <tuple>
#include <utility>
#include <unordered_map>

namespace fretlumen::fit
{

namespace
{
/** The script reads a column's time with six decimals and puts it on the file's ticks. */
long long tickOf (double time, double ticksPerSecond)
{
    const double written = std::round (time * 1.0e6) / 1.0e6;
    return std::llround (written * ticksPerSecond);
}

long long keyOf (long long tick, int pitch)
{
    return tick * 256 + pitch;
}

std::unordered_map<long long, size_t> truthIndex (const Part& part)
{
    std::unordered_map<long long, size_t> index;
    for (size_t t = 0; t < part.truth.size(); ++t)
        index.emplace (keyOf (part.truth[t].onset, part.truth[t].pitch), t);
    return index;
}

bool dropped (const Column& column, int pitch)
{
    return std::find (column.dropped.begin(), column.dropped.end(), pitch) != column.dropped.end();
}

/** The costs of the lattice with every voicing shut that plays fewer struck notes as written than
    the best of its column: the guitarist's path, the hand left to the model. */
class AsWritten final : public FingeringCosts
{
public:
    AsWritten (const FingeringCosts& costs, const std::vector<std::vector<int>>& agreeing)
        : costs (costs), agreeing (agreeing)
    {
        for (const auto& column : agreeing)
            best.push_back (*std::max_element (column.begin(), column.end()));
    }

    double place (size_t column, size_t voicing, int hand) const override
    {
        if (agreeing[column][voicing] < best[column])
            return std::numeric_limits<double>::infinity();
        return costs.place (column, voicing, hand);
    }
    double shift (size_t column, int from, int to) const override { return costs.shift (column, from, to); }
    void shifts (size_t column, const int* from, size_t count, int to, double* out) const override
    {
        costs.shifts (column, from, count, to, out);
    }
    double formChanged (size_t column) const override { return costs.formChanged (column); }

private:
    const FingeringCosts& costs;
    const std::vector<std::vector<int>>& agreeing;
    std::vector<int> best;
};

/** The costs of the lattice with every voicing made cheaper by `margin` for each struck note it
    plays other than as written: a search that finds a wrong path unless the written one wins by
    that margin. */
class Loosened final : public FingeringCosts
{
public:
    Loosened (const FingeringCosts& costs, const std::vector<std::vector<int>>& agreeing, double margin)
        : costs (costs), agreeing (agreeing), margin (margin)
    {
        for (const auto& column : agreeing)
            best.push_back (*std::max_element (column.begin(), column.end()));
    }

    double place (size_t column, size_t voicing, int hand) const override
    {
        return costs.place (column, voicing, hand) - margin * (best[column] - agreeing[column][voicing]);
    }
    double shift (size_t column, int from, int to) const override { return costs.shift (column, from, to); }
    void shifts (size_t column, const int* from, size_t count, int to, double* out) const override
    {
        costs.shifts (column, from, count, to, out);
    }
    double formChanged (size_t column) const override { return costs.formChanged (column); }

private:
    const FingeringCosts& costs;
    const std::vector<std::vector<int>>& agreeing;
    double margin;
    std::vector<int> best;
};

struct Chunk
{
    const Lattice* lattice = nullptr;
    size_t begin = 0;
    size_t end = 0;
};

/** A shuffle that is the same on every platform (std::shuffle's is not). */
template <typename T> void shuffled (std::vector<T>& items, std::mt19937& random)
{
    for (size_t i = items.size(); i > 1; --i)
        std::swap (items[i - 1], items[(size_t)(random() % i)]);
}

/** The positions of a pitch on the neck, ascending by string. */
std::vector<std::pair<int, int>> positionsOf (int pitch, const Tuning& tuning)
{
    std::vector<std::pair<int, int>> found;
    for (size_t s = 0; s < tuning.size(); ++s)
        if (pitch - tuning[s] >= 0 && pitch - tuning[s] <= highestFret)
            found.emplace_back ((int)s, pitch - tuning[s]);
    return found;
}
} // namespace

Lattice latticeOf (const Part& part)
{
    Lattice lattice;
    lattice.part = &part;
    std::unordered_map<const std::vector<Shape>*, const std::vector<Shape>*> copies;
    const FingeringSearch capture = [&] (const std::vector<FingeringColumn>& columns, const Tuning&)
    {
        lattice.columns = columns;
        for (FingeringColumn& column : lattice.columns)
        {
            auto copy = copies.find (column.voicings);
            if (copy == copies.end())
            {
                lattice.voicingLists.push_back (std::make_unique<std::vector<Shape>> (*column.voicings));
                copy = copies.emplace (column.voicings, lattice.voicingLists.back().get()).first;
            }
            column.voicings = copy->second;
        }
        return std::vector<size_t> (columns.size(), 0);
    };
    lattice.tuning = capoed (part.tuning, part.capo);
    lattice.arranged = arrange (part.notes, lattice.tuning, capture).columns;

    const auto index = truthIndex (part);
    for (size_t i = 0; i < lattice.columns.size(); ++i)
    {
        const Column& column = lattice.arranged[i];
        const auto& voicings = *lattice.columns[i].voicings;
        std::vector<int> agree (voicings.size(), 0);
        const long long tick = tickOf (column.time, part.ticksPerSecond);
        for (const int pitch : column.starts)
        {
            const auto found = index.find (keyOf (tick, pitch));
            if (dropped (column, pitch) || found == index.end())
                continue;
            const TruthNote& truth = part.truth[found->second];
            for (size_t k = 0; k < voicings.size(); ++k)
            {
                const auto& frets = voicings[k].frets;
                if ((size_t)truth.string < part.tuning.size() && frets[(size_t)truth.string] >= 0 &&
                    frets[(size_t)truth.string] + part.capo == truth.fret)
                    ++agree[k];
            }
        }
        lattice.agreeing.push_back (std::move (agree));
    }
    return lattice;
}

namespace
{
FeatureVector fitOnce (const std::vector<const Lattice*>& lattices, const FitOptions& options);
} // namespace

FeatureVector fitWeights (const std::vector<const Lattice*>& lattices, const FitOptions& options)
{
    // Each seed visits the songs in an order of its own; their mean depends less on any one order.
    FeatureVector mean{};
    const int seeds = std::max (1, options.seeds);
    for (int k = 0; k < seeds; ++k)
    {
        FitOptions one = options;
        one.seed = options.seed + (unsigned)k;
        const FeatureVector weights = fitOnce (lattices, one);
        for (size_t f = 0; f < featureCount; ++f)
            mean[f] += weights[f] / seeds;
    }
    return mean;
}

namespace
{
/** A chunk's columns and agreements, the first column free of what the chunk before held. */
void cut (const Chunk& chunk, std::vector<FingeringColumn>& columns, std::vector<std::vector<int>>& agreeing)
{
    const Lattice& lattice = *chunk.lattice;
    columns.assign (lattice.columns.begin() + (std::ptrdiff_t)chunk.begin,
                    lattice.columns.begin() + (std::ptrdiff_t)chunk.end);
    columns.front().heldStringsBefore.clear();
    agreeing.assign (lattice.agreeing.begin() + (std::ptrdiff_t)chunk.begin,
                     lattice.agreeing.begin() + (std::ptrdiff_t)chunk.end);
}

bool isLesson (const Lattice& lattice)
{
    return lattice.part != nullptr && lattice.part->style == lessonStyle;
}

/** The notes of a chunk the path plays as written, and the most any path could. */
std::pair<int, int> agreementOf (const FingeringPath& path, const std::vector<std::vector<int>>& agreeing)
{
    int got = 0, best = 0;
    for (size_t i = 0; i < agreeing.size(); ++i)
    {
        got += agreeing[i][path.voicings[i]];
        best += *std::max_element (agreeing[i].begin(), agreeing[i].end());
    }
    return { got, best };
}

/** The predicted path's features minus the written one's, into `difference` (nothing for the
    features left out); returns by how much the written path is cheaper under the weights. */
double differenceOf (const LinearFingeringCosts& costs, const FingeringPath& predicted, const FingeringPath& written,
                     const FitOptions& options, const FeatureVector& weights, FeatureVector& difference)
{
    const FeatureVector wrong = costs.featuresOf (predicted), right = costs.featuresOf (written);
    double clearance = 0.0;
    for (size_t f = 0; f < featureCount; ++f)
    {
        difference[f] = options.leftOut[f] ? 0.0 : wrong[f] - right[f];
        clearance += weights[f] * difference[f];
    }
    return clearance;
}

/** Each feature's typical size in a chunk: the root mean square over the songs' chunks, played as
    written with the hand where no weight puts it, relative to the geometric mean of them all (1
    where a feature never fires), to the given power: at 1 counts and fret sums learn at the same
    rate, but then a rare feature's weight grows out of measure and a common one's hardly moves. */
FeatureVector typicalSizes (const std::vector<Chunk>& chunks, double power)
{
    FeatureVector squares{};
    long long counted = 0;
    const FeatureVector none{};
    std::vector<FingeringColumn> columns;
    std::vector<std::vector<int>> agreeing;
    for (const Chunk& chunk : chunks)
    {
        if (isLesson (*chunk.lattice))
            continue;
        cut (chunk, columns, agreeing);
        const LinearFingeringCosts costs (columns, chunk.lattice->tuning, none);
        const FingeringPath written = fingerPart (columns, chunk.lattice->tuning, AsWritten (costs, agreeing));
        if (written.voicings.empty())
            continue;
        const FeatureVector features = costs.featuresOf (written);
        for (size_t f = 0; f < featureCount; ++f)
            squares[f] += features[f] * features[f];
        ++counted;
    }
    FeatureVector sizes{};
    double logSum = 0.0;
    int fired = 0;
    for (size_t f = 0; f < featureCount; ++f)
    {
        sizes[f] = counted > 0 ? std::sqrt (squares[f] / (double)counted) : 0.0;
        if (sizes[f] > 0.0)
        {
            logSum += std::log (sizes[f]);
            ++fired;
        }
    }
    const double mean = fired > 0 ? std::exp (logSum / fired) : 1.0;
    for (double& size : sizes)
        size = size > 0.0 ? std::pow (size / mean, power) : 1.0;
    return sizes;
}

/** A step along the difference in the features' typical units, the costs kept at or above none. */
void move (const FeatureVector& difference, double step, const FeatureVector& sizes, FeatureVector& weights)
{
    for (size_t f = 0; f < featureCount; ++f)
    {
        weights[f] += step * difference[f] / (sizes[f] * sizes[f]);
        if (featureInfos()[f].cost)
            weights[f] = std::max (0.0, weights[f]);
    }
}

/** The passive-aggressive step: as short as it can be, at most `cap`, after which the written path
    of a chunk is cheaper than the predicted one by `wanted`; `clearance` is by how much it is now. */
void stepTowards (const FeatureVector& difference, double clearance, double wanted, double cap,
                  const FeatureVector& sizes, FeatureVector& weights)
{
    double length = 0.0;
    for (size_t f = 0; f < featureCount; ++f)
        length += difference[f] * difference[f] / (sizes[f] * sizes[f]);
    if (length > 0.0)
        move (difference, std::clamp ((wanted - clearance) / length, 0.0, cap), sizes, weights);
}

/** The averaged weights moved, each time as little as will do, until every lesson's tab wins by
    its margin again or the rounds run out: the songs' average may have let a lesson slip. */
void holdLessons (const std::vector<Chunk>& chunks, const FeatureVector& sizes, const FitOptions& options,
                  FeatureVector& weights)
{
    std::vector<Chunk> lessons;
    for (const Chunk& chunk : chunks)
        if (isLesson (*chunk.lattice) &&
            std::none_of (lessons.begin(), lessons.end(),
                          [&] (const Chunk& c) { return c.lattice == chunk.lattice && c.begin == chunk.begin; }))
            lessons.push_back (chunk);
    std::sort (lessons.begin(), lessons.end(),
               [] (const Chunk& a, const Chunk& b) {
                   return a.lattice->part->id != b.lattice->part->id ? a.lattice->part->id < b.lattice->part->id
                                                                     : a.begin < b.begin;
               });
    std::vector<FingeringColumn> columns;
    std::vector<std::vector<int>> agreeing;
    for (int round = 0; round < options.holdLessons; ++round)
    {
        bool held = true;
        for (const Chunk& chunk : lessons)
        {
            cut (chunk, columns, agreeing);
            const Tuning& tuning = chunk.lattice->tuning;
            const LinearFingeringCosts costs (columns, tuning, weights);
            const FingeringPath predicted =
                fingerPart (columns, tuning, Loosened (costs, agreeing, options.holdMargin));
            const auto [got, best] = agreementOf (predicted, agreeing);
            if (got == best)
                continue;
            const FingeringPath written = fingerPart (columns, tuning, AsWritten (costs, agreeing));
            if (written.voicings.empty())
                continue;
            held = false;
            FeatureVector difference{};
            const double clearance = differenceOf (costs, predicted, written, options, weights, difference);
            stepTowards (difference, clearance, options.holdMargin * (best - got),
                         std::numeric_limits<double>::infinity(), sizes, weights);
        }
        if (held)
            break;
    }
}

FeatureVector fitOnce (const std::vector<const Lattice*>& lattices, const FitOptions& options)
{
    std::vector<Chunk> chunks;
    for (const Lattice* lattice : lattices)
        for (size_t begin = 0; begin < lattice->columns.size(); begin += options.chunk)
            chunks.push_back ({ lattice, begin, std::min (lattice->columns.size(), begin + options.chunk) });

    // A step of d / size² on the weights is a step of d / size on the weights of the features
    // divided by their sizes: the table stays in the features' own units.
    FeatureVector sizes{};
    sizes.fill (1.0);
    if (options.scaling > 0.0)
        sizes = typicalSizes (chunks, options.scaling);

    FeatureVector weights{}, sum{}, difference{};
    long long visits = 0;
    std::mt19937 random (options.seed);
    std::vector<FingeringColumn> columns;
    std::vector<std::vector<int>> agreeing;
    for (int epoch = 0; epoch < options.epochs; ++epoch)
    {
        const double rate = 1.0 / (1.0 + options.decay * epoch);
        shuffled (chunks, random);
        for (const Chunk& chunk : chunks)
        {
            const Lattice& lattice = *chunk.lattice;
            cut (chunk, columns, agreeing);

            const Tuning& tuning = lattice.tuning;
            const LinearFingeringCosts costs (columns, tuning, weights);
            // A lesson is learnt until its tab wins clearly, not by a hair.
            const double margin = isLesson (lattice) ? options.lessonMargin : options.margin;
            const FingeringPath predicted = margin > 0.0
                                                ? fingerPart (columns, tuning, Loosened (costs, agreeing, margin))
                                                : fingerPart (columns, tuning, costs);
            const auto [got, best] = agreementOf (predicted, agreeing);
            if (got < best)
            {
                const FingeringPath written = fingerPart (columns, tuning, AsWritten (costs, agreeing));
                if (!written.voicings.empty())
                {
                    const double clearance = differenceOf (costs, predicted, written, options, weights, difference);
                    if (options.aggressive > 0.0)
                        stepTowards (difference, clearance, (margin > 0.0 ? margin : 1.0) * (best - got),
                                     rate * options.aggressive, sizes, weights);
                    else
                        move (difference, rate, sizes, weights);
                }
            }
            for (size_t f = 0; f < featureCount; ++f)
                sum[f] += weights[f];
            ++visits;
        }
    }
    FeatureVector average{};
    for (size_t f = 0; f < featureCount; ++f)
        average[f] = visits > 0 ? sum[f] / (double)visits : 0.0;
    if (options.holdLessons > 0)
        holdLessons (chunks, sizes, options, average);
    return average;
}
} // namespace

std::vector<size_t> fingered (const Lattice& lattice, const FeatureVector& weights)
{
    const Tuning& tuning = lattice.tuning;
    return fingerPart (lattice.columns, tuning, LinearFingeringCosts (lattice.columns, tuning, weights)).voicings;
}

FeatureVector choiceAgainstWritten (const Lattice& lattice, const FeatureVector& weights)
{
    const LinearFingeringCosts costs (lattice.columns, lattice.tuning, weights);
    const FingeringPath predicted = fingerPart (lattice.columns, lattice.tuning, costs);
    const FingeringPath written = fingerPart (lattice.columns, lattice.tuning, AsWritten (costs, lattice.agreeing));
    FeatureVector difference{};
    if (written.voicings.empty())
        return difference;
    const FeatureVector wrong = costs.featuresOf (predicted), right = costs.featuresOf (written);
    for (size_t f = 0; f < featureCount; ++f)
        difference[f] = wrong[f] - right[f];
    return difference;
}

std::vector<ColumnAgainstWritten> columnsAgainstWritten (const Lattice& lattice, const FeatureVector& weights,
                                                         size_t first, size_t last)
{
    const LinearFingeringCosts costs (lattice.columns, lattice.tuning, weights);
    const FingeringPath predicted = fingerPart (lattice.columns, lattice.tuning, costs);
    const FingeringPath written = fingerPart (lattice.columns, lattice.tuning, AsWritten (costs, lattice.agreeing));
    std::vector<ColumnAgainstWritten> result;
    if (written.voicings.empty() || first >= lattice.columns.size())
        return result;
    // A path's features are summed from its start: a column's are what its step adds to the path
    // up to the column before.
    const auto upTo = [] (const FingeringPath& path, size_t end)
    {
        return FingeringPath{ { path.voicings.begin(), path.voicings.begin() + (std::ptrdiff_t)end },
                              { path.hands.begin(), path.hands.begin() + (std::ptrdiff_t)end } };
    };
    last = std::min (last, lattice.columns.size() - 1);
    FeatureVector wrongBefore = costs.featuresOf (upTo (predicted, first));
    FeatureVector rightBefore = costs.featuresOf (upTo (written, first));
    for (size_t i = first; i <= last; ++i)
    {
        const FeatureVector wrong = costs.featuresOf (upTo (predicted, i + 1));
        const FeatureVector right = costs.featuresOf (upTo (written, i + 1));
        ColumnAgainstWritten c;
        c.column = i;
        c.program = predicted.voicings[i];
        c.written = written.voicings[i];
        c.programHand = predicted.hands[i];
        c.writtenHand = written.hands[i];
        for (size_t f = 0; f < featureCount; ++f)
            c.difference[f] = (wrong[f] - wrongBefore[f]) - (right[f] - rightBefore[f]);
        result.push_back (c);
        wrongBefore = wrong;
        rightBefore = right;
    }
    return result;
}

std::vector<int> barsOf (const Lattice& lattice)
{
    const Part& part = *lattice.part;
    const auto index = truthIndex (part);
    std::vector<int> bars;
    int bar = part.truth.empty() ? 1 : part.truth.front().bar;
    for (const Column& column : lattice.arranged)
    {
        const long long tick = tickOf (column.time, part.ticksPerSecond);
        for (const int pitch : column.starts)
            if (const auto found = index.find (keyOf (tick, pitch)); found != index.end())
                bar = part.truth[found->second].bar;
        bars.push_back (bar);
    }
    return bars;
}

std::vector<std::pair<int, int>> placements (const Lattice& lattice, const std::vector<size_t>& chosen)
{
    const Part& part = *lattice.part;
    const size_t strings = part.tuning.size();
    std::unordered_map<long long, std::pair<int, int>> placed;
    std::vector<int> previous (strings, -1);
    for (size_t i = 0; i < lattice.arranged.size(); ++i)
    {
        const Column& column = lattice.arranged[i];
        const Shape& shape = (*lattice.columns[i].voicings)[chosen[i]];
        const long long tick = tickOf (column.time, part.ticksPerSecond);
        for (const int pitch : column.starts)
        {
            if (dropped (column, pitch))
                continue;
            std::vector<int> candidates, fresh;
            for (size_t s = 0; s < strings; ++s)
                if (shape.frets[s] >= 0 && lattice.tuning[s] + shape.frets[s] == pitch)
                {
                    candidates.push_back ((int)s);
                    if (previous[s] != shape.frets[s])
                        fresh.push_back ((int)s);
                }
            const std::vector<int>& from = fresh.empty() ? candidates : fresh;
            if (!from.empty())
                placed[keyOf (tick, pitch)] = { from.front(), shape.frets[(size_t)from.front()] + part.capo };
        }
        for (size_t s = 0; s < strings; ++s)
            previous[s] = shape.frets[s];
    }

    std::vector<std::pair<int, int>> result;
    for (const TruthNote& note : part.truth)
    {
        const auto found = placed.find (keyOf (note.onset, note.pitch));
        result.push_back (found == placed.end() ? std::pair<int, int> (-1, -1) : found->second);
    }
    return result;
}

Tally tally (const Part& part, const std::vector<std::pair<int, int>>& placed)
{
    Tally t;
    for (size_t n = 0; n < part.truth.size(); ++n)
    {
        ++t.notes;
        if (placed[n].first < 0)
            continue;
        ++t.placed;
        t.same += placed[n] == std::pair<int, int> (part.truth[n].string, part.truth[n].fret) ? 1 : 0;
    }
    return t;
}

std::vector<std::pair<int, int>> lowestFrets (const Part& part)
{
    std::vector<std::pair<int, int>> result;
    for (const TruthNote& note : part.truth)
    {
        std::pair<int, int> best (-1, -1);
        for (const auto& [string, fret] : positionsOf (note.pitch, part.tuning))
            if (best.first < 0 || fret < best.second || (fret == best.second && string > best.first))
                best = { string, fret };
        result.push_back (best);
    }
    return result;
}

std::vector<std::pair<int, int>> leastFretSum (const Part& part)
{
    const auto fallback = lowestFrets (part);
    std::vector<std::pair<int, int>> result (part.truth.size());
    for (size_t from = 0; from < part.truth.size();)
    {
        size_t to = from;
        while (to < part.truth.size() && part.truth[to].onset == part.truth[from].onset)
            ++to;
        std::vector<std::vector<std::pair<int, int>>> choices;
        for (size_t n = from; n < to; ++n)
            choices.push_back (positionsOf (part.truth[n].pitch, part.tuning));

        // Every combination in the order of a product over the notes, the first of the least key.
        bool found = false;
        std::tuple<bool, int, int> bestKey;
        std::vector<std::pair<int, int>> combo (to - from), best;
        const auto visit = [&] (auto&& self, size_t k) -> void
        {
            if (k == combo.size())
            {
                unsigned used = 0;
                int sum = 0, most = 0, lo = highestFret + 1, hi = -1;
                for (const auto& [string, fret] : combo)
                {
                    if ((used & (1u << string)) != 0)
                        return;
                    used |= 1u << string;
                    sum += fret;
                    most = std::max (most, fret);
                    if (fret > 0)
                    {
                        lo = std::min (lo, fret);
                        hi = std::max (hi, fret);
                    }
                }
                const int span = hi < 0 ? 0 : hi - lo;
                const std::tuple<bool, int, int> key (span > 4, sum, most);
                if (!found || key < bestKey)
                {
                    found = true;
                    bestKey = key;
                    best = combo;
                }
                return;
            }
            for (const auto& position : choices[k])
            {
                combo[k] = position;
                self (self, k + 1);
            }
        };
        visit (visit, 0);
        for (size_t n = from; n < to; ++n)
            result[n] = found ? best[n - from] : fallback[n];
        from = to;
    }
    return result;
}

std::vector<int> foldsOf (const std::vector<Part>& parts, int folds)
{
    std::map<std::string, long long> songNotes;
    for (const Part& part : parts)
        songNotes[part.song] += (long long)part.truth.size();
    std::vector<std::pair<long long, std::string>> songs;
    for (const auto& [song, notes] : songNotes)
        songs.emplace_back (notes, song);
    std::sort (songs.begin(), songs.end(),
               [] (const auto& a, const auto& b)
               { return a.first != b.first ? a.first > b.first : a.second < b.second; });

    std::vector<long long> load ((size_t)folds, 0);
    std::map<std::string, int> foldOfSong;
    for (const auto& [notes, song] : songs)
    {
        const auto lightest = (int)(std::min_element (load.begin(), load.end()) - load.begin());
        foldOfSong[song] = lightest;
        load[(size_t)lightest] += notes;
    }
    std::vector<int> result;
    for (const Part& part : parts)
        result.push_back (foldOfSong[part.song]);
    return result;
}

std::string weightsSource (const FeatureVector& weights, const std::string& command, const std::string& table)
{
    std::string text = "// Generated by the fingering's fitting program (bench/fit); do not edit by hand. Made with\n"
                       "//   " +
                       command +
                       "\n// The weights of the natural fingering's features (core/FingeringFeatures.cpp), fitted to\n"
                       "// human tab by an averaged structured perceptron.\n"
                       "#include \"core/FingeringFeatures.h\"\n\nnamespace fretlumen\n{\n\nnamespace\n{\n"
                       "const NamedWeight weights[]{\n";
    char line[160];
    for (size_t f = 0; f < featureCount; ++f)
    {
        std::snprintf (line, sizeof line, "    { \"%s\", %.4f },\n", featureInfos()[f].name,
                       std::abs (weights[f]) < 5e-5 ? 0.0 : weights[f]);
        text += line;
    }
    text += "};\n} // namespace\n\nconst WeightTable& " + table +
            "WeightTable()\n{\n    static const WeightTable table{ weights, sizeof (weights) / sizeof (weights[0]) };\n"
            "    return table;\n}\n\n} // namespace fretlumen\n";
    return text;
}

} // namespace fretlumen::fit
