// The fingering's fit and search: the fit reproduces a path it was shown, the search finds the
// cheapest path that trying every one finds, with the fitted weights, and the program's choice against
// the guitarist's is told column by column.

#include "fit/FingeringFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>

namespace fretlumen::fit
{
namespace
{
// A quarter lasts 0.5 s at this rate, so the 0.25 s step between random columns is 480 ticks and
// column 4 starts at tick 1920.
constexpr double ticksPerSecond = 1920.0; // 960 a quarter at 120 beats a minute

/** A part of random lines and chords in eighths, some notes held under the next ones. */
Part randomPart (unsigned seed, int columns)
{
    // A fixed seed gives the same part on every run with one standard library. The distributions
    // may draw other numbers in another library, so no test may count on particular pitches.
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> pitch (40, 76), count (1, 3), length (1, 3);
    Part part;
    part.id = "random" + std::to_string (seed);
    part.song = part.id;
    for (int c = 0; c < columns; ++c)
        for (int k = count (random); k > 0; --k)
        {
            const double start = c * 0.25;
            // A length of 3 lets a note from column 2 (0.5 s) ring until 1.25 s, past the starts
            // of columns 3 and 4. Pitches are drawn independently, so a column can hold the same
            // pitch twice.
            part.notes.push_back ({ start, start + 0.25 * length (random), pitch (random) });
        }
    part.ticksPerSecond = ticksPerSecond;
    return part;
}

/** The truth as the path plays it: every struck note on the string the voicing gives it. */
void writeTruth (Part& part, const Lattice& lattice, const std::vector<size_t>& path)
{
    part.truth.clear();
    for (size_t i = 0; i < lattice.arranged.size(); ++i)
    {
        const Column& column = lattice.arranged[i];
        const Shape& shape = (*lattice.columns[i].voicings)[path[i]];
        // Only notes that start in this column are written; one still ringing from an earlier
        // column got its truth there.
        for (const int pitch : column.starts)
        {
            // A negative string means the voicing leaves this pitch out. Such a note gets no
            // truth, so the truth can hold fewer notes than the part.
            const int string = stringOf (shape, pitch, part.tuning);
            if (string >= 0)
                part.truth.push_back (
                    { std::llround (column.time * ticksPerSecond), pitch, string, shape.frets[(size_t)string], 1 });
        }
    }
    std::sort (part.truth.begin(), part.truth.end(),
               [] (const TruthNote& a, const TruthNote& b)
               { return a.onset != b.onset ? a.onset < b.onset : a.pitch < b.pitch; });
}

/** Weights of nothing but a cost of `weight` for each fret up the neck. */
FeatureVector lowOnTheNeck (double weight = 10.0)
{
    // The weight is found by name. Were no feature called that, every weight would stay zero
    // without a word here.
    FeatureVector weights{};
    for (size_t f = 0; f < featureCount; ++f)
        if (std::string (featureInfos()[f].name) == "fretHeight")
            weights[f] = weight;
    return weights;
}

/** The plain averaged perceptron, then what `set` changes. */
FitOptions withOptions (void (*set) (FitOptions&))
{
    // The defaults are switched off first and `set` runs last, so a row of the learners' table
    // shows exactly what it adds.
    FitOptions options;
    options.scaling = 0.0;
    options.margin = 0.0;
    options.holdLessons = 0;
    set (options);
    return options;
}

// The truth is the path that known linear weights choose, so weights that explain it are sure to
// exist. That is why every note must match, not just a good share of them.
TEST (FingeringFit, reproducesThePathItWasShown)
{
    // The guitarist of this tiny set plays every note as low on the neck as it goes.
    const FeatureVector shown = lowOnTheNeck();

    std::vector<Part> parts;
    for (unsigned seed = 1; seed <= 4; ++seed)
        parts.push_back (randomPart (seed, 24));
    std::vector<Lattice> lattices;
    for (Part& part : parts)
    {
        // The lattice is built twice: the first, from a part without truth, only serves to find
        // the path; the one kept for fitting is built after the truth is written.
        Lattice lattice = latticeOf (part);
        writeTruth (part, lattice, fingered (lattice, shown));
        lattices.push_back (latticeOf (part));
    }

    // The pointers are taken only once `lattices` is complete, since a later push_back could move
    // its elements and leave them dangling.
    std::vector<const Lattice*> all;
    for (const Lattice& lattice : lattices)
        all.push_back (&lattice);
    const struct
    {
        const char* learner;
        FitOptions options;
    } learners[]{
        { "the perceptron", withOptions ([] (FitOptions&) {}) },
        { "a margin for each note", withOptions ([] (FitOptions& o) { o.margin = 5.0; }) },
        { "passive-aggressive steps", withOptions ([] (FitOptions& o) { o.aggressive = 1.0, o.margin = 1.0; }) },
        { "steps that shrink", withOptions ([] (FitOptions& o) { o.decay = 1.0; }) },
        { "all of them", withOptions ([] (FitOptions& o) { o.scaling = 1.0, o.margin = 5.0, o.decay = 1.0; }) },
        { "as it fits by default", {} },
    };
    for (const auto& [learner, options] : learners)
    {
        SCOPED_TRACE (learner);
        const FeatureVector fitted = fitWeights (all, options);
        long long unfitted = 0, notes = 0;
        for (size_t k = 0; k < parts.size(); ++k)
        {
            const Tally t = tally (parts[k], placements (lattices[k], fingered (lattices[k], fitted)));
            EXPECT_EQ (t.same, t.notes) << parts[k].id;
            // The same parts are fingered with all weights at zero, as a baseline. If that already
            // gave the guitarist's path, the check above would pass without the fit having learned
            // anything.
            unfitted += tally (parts[k], placements (lattices[k], fingered (lattices[k], FeatureVector{}))).same;
            notes += t.notes;
        }
        EXPECT_LT (unfitted, notes) << "the path is not the one weights of nothing give";
    }
}

// One lesson note contradicts four whole parts. The two fits differ in holdLessons alone, so a
// changed result can only come from holding the lesson.
TEST (FingeringFit, aLessonTheSongsOutweighHoldsWhenTheFitHoldsTheLessons)
{
    // Songs played as low as they go, and one lesson against them: middle C on the G string.
    std::vector<Part> parts;
    for (unsigned seed = 1; seed <= 4; ++seed)
        parts.push_back (randomPart (seed, 24));
    Part lesson;
    lesson.id = "lesson-middle-c-up";
    lesson.song = lesson.id;
    lesson.style = lessonStyle;
    lesson.ticksPerSecond = ticksPerSecond;
    lesson.notes.push_back ({ 0.0, 0.5, 60 });
    // String 3 is the open G (pitch 55, counting from the low E as 0), so fret 5 gives 60. The
    // songs' habit would pull the same note down to fret 1 of the B string (59 + 1).
    lesson.truth.push_back ({ 0, 60, 3, 5, 1 });
    parts.push_back (lesson);

    std::vector<Lattice> lattices;
    for (Part& part : parts)
    {
        // The lesson's truth is set by hand above; writeTruth would clear it and put the low
        // position in its place.
        if (part.style != lessonStyle)
        {
            const Lattice lattice = latticeOf (part);
            writeTruth (part, lattice, fingered (lattice, lowOnTheNeck()));
        }
        lattices.push_back (latticeOf (part));
    }
    std::vector<const Lattice*> all;
    for (const Lattice& lattice : lattices)
        all.push_back (&lattice);

    // The result is 0 or 1, as the lesson has a single note. It reads the last lattice, so the
    // lesson must stay the last part added.
    const auto lessonPlayed = [&] (const FitOptions& options)
    {
        const FeatureVector fitted = fitWeights (all, options);
        return tally (lattices.back().part[0], placements (lattices.back(), fingered (lattices.back(), fitted))).same;
    };
    FitOptions options;
    options.holdLessons = 0;
    EXPECT_EQ (lessonPlayed (options), 0) << "the songs outweigh the lesson shown once";
    options.holdLessons = 50;
    EXPECT_EQ (lessonPlayed (options), 1);
}

/** Every path through the lattice tried in turn: the least total cost. */
double cheapestByTrying (const std::vector<FingeringColumn>& columns, const Tuning& tuning, const FingeringCosts& costs)
{
    // Infinity remains the answer if no path reaches the last column.
    double best = std::numeric_limits<double>::infinity();
    // The lambda receives itself as `self` in order to recurse. It carries the next column, the
    // voicing chosen before it, where the hand is and the cost so far; nothing is pruned, so the
    // work multiplies with each column.
    const auto visit = [&] (auto&& self, size_t i, size_t before, int hand, double cost) -> void
    {
        if (i == columns.size())
        {
            best = std::min (best, cost);
            return;
        }
        for (size_t k = 0; k < columns[i].voicings->size(); ++k)
        {
            if (i > 0 && !mayFollow (columns[i], before, k))
                continue;
            // formMatters fills `by`, which keepsForm then reads, so the two calls must stay in
            // this order; && guarantees it.
            int by = 0;
            const double form = formMatters (columns, i, tuning, by) && !keepsForm (columns, i, before, k, by)
                                    ? costs.formChanged (i)
                                    : 0.0;
            const HandRange range = handRange ((*columns[i].voicings)[k]);
            // In this case the loop below runs zero times, so the two act as either-or without an
            // else. The hand is passed on unchanged and no shift is charged.
            if (range.first > range.last) // nothing fretted: the hand stays
                self (self, i + 1, k, hand, cost + costs.place (i, k, hand) + form);
            // Each position the shape allows is a branch of its own: a range of 2 to 4 gives
            // three. The first column has no hand to shift from, so it pays no shift.
            for (int to = range.first; to <= range.last; ++to)
                self (self, i + 1, k, to,
                      cost + costs.place (i, k, to) + (i > 0 ? costs.shift (i, hand, to) : 0.0) + form);
        }
    };
    visit (visit, 0, 0, handUnplaced, 0.0);
    return best;
}

// The search's path is priced by its features times the weights, while the trial sums place, shift
// and form costs step by step. Agreement therefore checks the search and the feature counts at
// once.
TEST (FingeringFit, theSearchFindsTheCheapestPathWithTheFittedWeights)
{
    const FeatureVector weights = weightsOf (guitarWeightTable());
    for (unsigned seed = 1; seed <= 30; ++seed)
    {
        // Four columns keep trying every path affordable; longer parts would multiply the number
        // of paths.
        const Part part = randomPart (100 + seed, 4);
        const Lattice lattice = latticeOf (part);
        const LinearFingeringCosts costs (lattice.columns, part.tuning, weights);
        const FingeringPath path = fingerPart (lattice.columns, part.tuning, costs);
        const FeatureVector features = costs.featuresOf (path);
        double found = 0;
        for (size_t f = 0; f < featureCount; ++f)
            found += features[f] * weights[f];
        // Only totals are compared, so when several paths tie for cheapest, any of them passes.
        EXPECT_NEAR (found, cheapestByTrying (lattice.columns, part.tuning, costs), 1e-6) << "seed " << seed;
    }
}

TEST (FingeringFit, theColumnsAgainstTheGuitaristsPathAddUpToTheWholeChoiceAndKnowTheirBars)
{
    const FeatureVector weights = weightsOf (guitarWeightTable());
    int parted = 0; // parts where the program and the guitarist part ways
    for (unsigned seed = 1; seed <= 10; ++seed)
    {
        Part part = randomPart (200 + seed, 12);
        writeTruth (part, latticeOf (part), fingered (latticeOf (part), lowOnTheNeck()));
        // Column 3 starts at tick 1440 and falls in bar 1, column 4 at 1920 in bar 2. The bars
        // must be set before the lattice below is built from the part.
        for (TruthNote& note : part.truth) // four eighths a bar
            note.bar = 1 + (int)(note.onset / std::llround (ticksPerSecond));
        const Lattice lattice = latticeOf (part);
        const size_t n = lattice.columns.size();

        const auto columns = columnsAgainstWritten (lattice, weights, 0, n - 1);
        ASSERT_EQ (columns.size(), n) << "seed " << seed;
        const FeatureVector whole = choiceAgainstWritten (lattice, weights);
        parted += std::any_of (whole.begin(), whole.end(), [] (double d) { return d < 0.0 || d > 0.0; }) ? 1 : 0;
        for (size_t f = 0; f < featureCount; ++f)
        {
            double sum = 0.0;
            for (const auto& c : columns)
                sum += c.difference[f];
            EXPECT_NEAR (sum, whole[f], 1e-9) << featureInfos()[f].name << ", seed " << seed;
        }
        // A few columns from the middle of the part are those columns of the whole.
        const auto some = columnsAgainstWritten (lattice, weights, 3, 6);
        // Both ends of the range count: 3 to 6 is four columns. Their `column` still indexes the
        // whole part, which is how the loop below finds the counterpart.
        ASSERT_EQ (some.size(), 4u);
        for (const auto& c : some)
        {
            EXPECT_EQ (c.program, columns[c.column].program);
            EXPECT_EQ (c.writtenHand, columns[c.column].writtenHand);
            for (size_t f = 0; f < featureCount; ++f)
                EXPECT_NEAR (c.difference[f], columns[c.column].difference[f], 1e-9);
        }
        EXPECT_TRUE (columnsAgainstWritten (lattice, weights, n, n + 3).empty());

        const std::vector<int> bars = barsOf (lattice);
        ASSERT_EQ (bars.size(), n);
        // A bar lasts one second here, so time 0.75 is in bar 1 and 1.0 in bar 2. The small
        // addition keeps a time a hair under a whole second from dropping into the bar before.
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ (bars[i], 1 + (int)std::floor (lattice.columns[i].time + 1e-9)) << "column " << i;
    }
    // If every choice matched the guitarist's, all differences would be zero and the sums above
    // would agree trivially.
    EXPECT_GT (parted, 0) << "the parts never show a choice against the guitarist's";
}

/** The feature of the given name in the vector. */
double featureNamed (const FeatureVector& features, const std::string& name)
{
    for (size_t f = 0; f < featureCount; ++f)
        if (featureInfos()[f].name == name)
            return features[f];
    // An unknown name fails the test; the returned zero alone could pass for an expected count of
    // 0.
    ADD_FAILURE() << "no feature " << name;
    return 0.0;
}

TEST (FingeringFeatures, countTheStringsDownANoteIsPlayedAndHowFarTheHandSitsAboveThePhrasesPosition)
{
    // E3 C4 G3 twice in eighths: the first position, open G and all, reaches every note.
    Part part;
    // Each note ends as the next begins, so nothing is held over and every column has one pitch to
    // place.
    for (int i = 0; i < 6; ++i)
        part.notes.push_back ({ i * 0.25, (i + 1) * 0.25, std::array{ 52, 60, 55 }[(size_t)i % 3] });
    part.ticksPerSecond = ticksPerSecond;
    const Lattice lattice = latticeOf (part);
    ASSERT_EQ (lattice.columns.size(), 6u);
    // The weights can be zero because only the feature counts are read, never a cost.
    const LinearFingeringCosts costs (lattice.columns, part.tuning, FeatureVector{});
    const auto featuresOf = [&] (const std::array<const char*, 3>& tabs, const std::array<int, 3>& hands)
    {
        FingeringPath path;
        for (size_t i = 0; i < lattice.columns.size(); ++i)
        {
            const auto& voicings = *lattice.columns[i].voicings;
            // Voicings are matched by their tab text, so the spacing in the cases must be exactly
            // what tab() prints.
            const auto at = std::find_if (voicings.begin(), voicings.end(),
                                          [&] (const Shape& shape) { return shape.tab() == tabs[i % 3]; });
            EXPECT_NE (at, voicings.end()) << tabs[i % 3];
            // A tab not found has already failed the test; index 0 merely keeps the path well
            // formed so the lambda can return.
            path.voicings.push_back (at == voicings.end() ? 0 : (size_t)(at - voicings.begin()));
            path.hands.push_back (hands[i % 3]);
        }
        return costs.featuresOf (path);
    };

    struct Case
    {
        const char* label;
        std::array<const char*, 3> tabs;
        std::array<int, 3> hands;
        double notLowest, twoDown, above1to2, above3to5, above6up;
    };
    // The counts cover both rounds of the phrase. In the fifth position E3 and C4 each have a
    // lower fret elsewhere, 2 x 2 = 4, and the hand sits 5 - 1 = 4 frets above the first position
    // in all six columns. In the last case hand 2 is one above in four columns and hand 7 six
    // above in two.
    const Case cases[]{
        { "in the first position",
          { "x  x  2  x  x  x", "x  x  x  x  1  x", "x  x  x  0  x  x" },
          { 1, 1, 1 },
          0,
          0,
          0,
          0,
          0 },
        // The G3 on the D string's fifth fret lies above its open string alone: that weighs as an open
        // string not taken, not as a lower fret.
        { "a string down in the fifth",
          { "x  7  x  x  x  x", "x  x  x  5  x  x", "x  x  5  x  x  x" },
          { 5, 5, 5 },
          4,
          0,
          0,
          6,
          0 },
        { "G3 two strings down",
          { "x  x  2  x  x  x", "x  x  x  x  1  x", "x  10  x  x  x  x" },
          { 2, 2, 7 },
          2,
          2,
          4,
          0,
          2 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.label);
        const FeatureVector features = featuresOf (c.tabs, c.hands);
        EXPECT_EQ (featureNamed (features, "notLowestFret"), c.notLowest);
        EXPECT_EQ (featureNamed (features, "twoStringsDown"), c.twoDown);
        EXPECT_EQ (featureNamed (features, "threeStringsDown"), 0.0);
        EXPECT_EQ (featureNamed (features, "aboveTheHolding1to2"), c.above1to2);
        EXPECT_EQ (featureNamed (features, "aboveTheHolding3to5"), c.above3to5);
        EXPECT_EQ (featureNamed (features, "aboveTheHolding6up"), c.above6up);
    }
}

} // namespace
} // namespace fretlumen::fit
