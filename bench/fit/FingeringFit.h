#pragma once

// Fitting the natural fingering's weights to human tab: an averaged structured
// perceptron over the fingering's lattice, the hand's position a hidden part of
// the path; song-grouped cross-validation; the agreement with the human tab and
// the two naive baselines, measured as the measuring script measures them.
// Plain C++17, no JUCE: the parts come in already read.

#include "core/Arranger.h"
#include "core/FingeringFeatures.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fretlumen::fit
{

/** A note as the guitarist wrote it. */
struct TruthNote
{
    long long onset = 0; // MIDI ticks
    int pitch = 0;
    int string = 0; // 0 = the lowest string
    int fret = 0;
    int bar = 0;
};

/** One part: the notes the program reads and what the guitarist wrote for them. */
/** The style of the parts that are lessons, taught and never measured (fit/Lessons.h). */
inline constexpr const char* lessonStyle = "lesson";

struct Part
{
    std::string id;
    std::string song; // every part of one song falls in one fold
    std::string style;
    Tuning tuning = standard; // of the open strings
    int capo = 0;             // the program plays with the capo; the truth counts frets from the nut
    std::vector<TimedNote> notes;
    double ticksPerSecond = 960.0; // the file's first tempo: how the script puts columns on ticks
    std::vector<TruthNote> truth;  // by onset, then pitch
};

/** A part's lattice, captured once: the columns the arranger builds, their voicings, and for each
    voicing how many of the struck notes it plays where the guitarist did. */
struct Lattice
{
    const Part* part = nullptr;
    Tuning tuning = standard; // the strings as the capo makes them sound
    std::vector<std::unique_ptr<std::vector<Shape>>> voicingLists;
    std::vector<FingeringColumn> columns;
    std::vector<Column> arranged;           // times, starts and dropped notes as the arranger gives them
    std::vector<std::vector<int>> agreeing; // per column and voicing: struck notes as written
};

Lattice latticeOf (const Part& part);

struct FitOptions
{
    int epochs = 8;
    unsigned seed = 1;
    std::size_t chunk = 32;                   // columns per training sequence
    int seeds = 1;                            // fits from the seeds on, one after the other, whose weights are averaged
    std::array<bool, featureCount> leftOut{}; // features kept at no weight
    double lessonMargin = 10.0;               // how much cheaper a lesson's tab must be than any other (fit/Lessons.h)
    // The songs' chunks searched as their tab would be played if every note played other than as
    // written made a path this much cheaper: the weights learn until the tab wins by that much.
    double margin = 5.0;
    double aggressive = 0.0; // above 0, each step just long enough for that (at least 1 a note), at most this long
    double decay = 0.0;      // the steps shrink as 1 / (1 + decay * epoch)
    double scaling = 0.5;    // each feature learnt in units of its typical size on the training set to this power
    int holdLessons = 50;    // rounds of the least moves after the fit that make every lesson win again...
    double holdMargin = 1.0; // ...by this much for each note
};

/** The averaged perceptron's weights, fitted to the lattices in the order given. */
FeatureVector fitWeights (const std::vector<const Lattice*>& lattices, const FitOptions& options);

/** Notes placed and agreeing with the guitarist. */
struct Tally
{
    long long notes = 0;
    long long placed = 0;
    long long same = 0;

    void add (const Tally& other)
    {
        notes += other.notes;
        placed += other.placed;
        same += other.same;
    }
    double agreement() const { return placed > 0 ? 100.0 * (double)same / (double)placed : 0.0; }
};

/** The voicing of each column under the weights, over the whole part. */
std::vector<std::size_t> fingered (const Lattice& lattice, const FeatureVector& weights);

/** The features of the program's path through the whole part minus those of the guitarist's (the
    best path through the voicings as written, the hand left to the model): what, weighed, made the
    program choose otherwise. */
FeatureVector choiceAgainstWritten (const Lattice& lattice, const FeatureVector& weights);

/** One column of choiceAgainstWritten's two paths: the voicing and hand of each, and the features
    of the step into the column, the program's minus the guitarist's. */
struct ColumnAgainstWritten
{
    std::size_t column = 0;
    std::size_t program = 0, written = 0; // voicings
    int programHand = handUnplaced, writtenHand = handUnplaced;
    FeatureVector difference{};
};

/** choiceAgainstWritten column by column, for the columns first to last: where in a part the
    program's choice was made, and by what. Empty where the guitarist's path cannot be played. */
std::vector<ColumnAgainstWritten> columnsAgainstWritten (const Lattice& lattice, const FeatureVector& weights,
                                                         std::size_t first, std::size_t last);

/** The bar of each column: that of the guitarist's notes struck in it, else of the column before. */
std::vector<int> barsOf (const Lattice& lattice);

/** The string and fret the chosen voicings give each truth note (string -1 where not placed), as
    the measuring script reads the program's columns. */
std::vector<std::pair<int, int>> placements (const Lattice& lattice, const std::vector<std::size_t>& chosen);

Tally tally (const Part& part, const std::vector<std::pair<int, int>>& placed);

/** The script's baselines: each note at its lowest fret; per onset the distinct-string shape with
    the least fret sum (span of at most 4 where there is one). */
std::vector<std::pair<int, int>> lowestFrets (const Part& part);
std::vector<std::pair<int, int>> leastFretSum (const Part& part);

/** The songs' folds: every part of a song in one, the folds' notes as even as whole songs allow,
    the largest songs placed first, ties by name. */
std::vector<int> foldsOf (const std::vector<Part>& parts, int folds);

/** The generated source holding the weights, with the command that made it. */
std::string weightsSource (const FeatureVector& weights, const std::string& command, const std::string& table);

} // namespace fretlumen::fit
