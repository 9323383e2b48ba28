// Fits the natural fingering's weights to a folder of human tab (ID.mid + ID.tsv, the measuring
// set's format), prints held-out agreement by song-grouped folds beside the two naive baselines,
// and writes the weights as one generated source of src/core. With --measure it fits nothing and
// measures the built table instead, as on a folder that must never be fitted on.
//
//   fretlumen-fit-fingering DIR [--folds K] [--parts] [--examples K] [--epochs N] [--seed N] [--threads N]
//                               [--leave-out FEATURE,...] [--lessons N] [--explain PART [--explain-bars A-B]]
//                               [--write FILE] [--table NAME] [--measure NAME] [--scaling P] [--margin M]
//                               [--lesson-margin M] [--aggressive CAP] [--decay D] [--hold-lessons ROUNDS]
//                               [--hold-margin M]

#include "fit/FingeringFit.h"
#include "fit/Lessons.h"
#include "tab/MidiParts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

namespace
{
using namespace fretlumen;
using namespace fretlumen::fit;

struct Arguments
{
    std::string data;
    int folds = 0;
    int examples = 0;
    std::string explain;                 // a part whose choices against the guitarist's are printed feature by feature
    int explainFrom = 0, explainTo = -1; // and its bars whose columns are printed one by one
    bool byPart = false;
    int threads = 2;
    std::string write;
    std::string table = "guitar";
    int lessons = 32;    // how often each lesson is shown to a guitar's fit, every epoch
    std::string measure; // a built table to measure: guitar or bass
    FitOptions fit;
    std::string command;
};

bool parse (int argc, char** argv, Arguments& a)
{
    a.command = "fretlumen-fit-fingering";
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        a.command += " " + arg;
        const auto number = [&] (int& value)
        {
            if (i + 1 >= argc)
                return false;
            value = std::atoi (argv[++i]);
            a.command += " " + std::string (argv[i]);
            return true;
        };
        const auto text = [&] (std::string& value)
        {
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            a.command += " " + value;
            return true;
        };
        bool ok = true;
        if (arg == "--folds")
            ok = number (a.folds);
        else if (arg == "--examples")
            ok = number (a.examples);
        else if (arg == "--parts")
            a.byPart = true;
        else if (arg == "--threads")
            ok = number (a.threads);
        else if (arg == "--epochs")
            ok = number (a.fit.epochs);
        else if (arg == "--seed")
        {
            int seed = 0;
            ok = number (seed) && seed >= 0;
            a.fit.seed = (unsigned)seed;
        }
        else if (arg == "--seeds")
            ok = number (a.fit.seeds);
        else if (arg == "--margin" || arg == "--aggressive" || arg == "--decay" || arg == "--lesson-margin" ||
                 arg == "--hold-margin" || arg == "--scaling")
        {
            std::string value;
            ok = text (value);
            char* end = nullptr;
            const double v = ok ? std::strtod (value.c_str(), &end) : 0.0;
            ok = ok && end != value.c_str() && *end == '\0' && v >= 0.0 && (arg != "--scaling" || v <= 1.0);
            (arg == "--margin"        ? a.fit.margin
             : arg == "--aggressive"  ? a.fit.aggressive
             : arg == "--decay"       ? a.fit.decay
             : arg == "--hold-margin" ? a.fit.holdMargin
             : arg == "--scaling"     ? a.fit.scaling
                                      : a.fit.lessonMargin) = v;
        }
        else if (arg == "--hold-lessons")
            ok = number (a.fit.holdLessons) && a.fit.holdLessons >= 0;

        else if (arg == "--chunk")
        {
            int chunk = 0;
            ok = number (chunk) && chunk > 0;
            a.fit.chunk = (size_t)std::max (chunk, 1);
        }
        else if (arg == "--leave-out")
        {
            std::string names;
            ok = text (names);
            std::istringstream list (names);
            for (std::string name; ok && std::getline (list, name, ',');)
            {
                size_t f = 0;
                while (f < featureCount && name != featureInfos()[f].name)
                    ++f;
                ok = f < featureCount;
                if (ok)
                    a.fit.leftOut[f] = true;
            }
        }
        else if (arg == "--explain")
            ok = text (a.explain);
        else if (arg == "--explain-bars")
        {
            std::string bars;
            char dash = 0;
            ok = text (bars);
            std::istringstream in (bars);
            ok = ok && (in >> a.explainFrom >> dash >> a.explainTo) && dash == '-' && in.peek() == EOF &&
                 a.explainFrom >= 1 && a.explainFrom <= a.explainTo;
        }
        else if (arg == "--write")
            ok = text (a.write);
        else if (arg == "--lessons")
            ok = number (a.lessons);
        else if (arg == "--measure")
            ok = text (a.measure) && (a.measure == "guitar" || a.measure == "bass");
        else if (arg == "--table")
            ok = text (a.table);
        else if (!arg.empty() && arg[0] != '-' && a.data.empty())
            a.data = arg;
        else
            ok = false;
        if (!ok)
            return false;
    }
    return !a.data.empty() && a.folds >= 0 && (a.measure.empty() || (a.folds == 0 && a.write.empty())) &&
           a.threads >= 1 && a.fit.epochs >= 1 && a.lessons >= 0;
}

std::string after (const std::string& line, const std::string& tag)
{
    return line.compare (0, tag.size(), tag) == 0 ? line.substr (tag.size()) : std::string();
}

std::string trimmed (std::string s)
{
    s.erase (0, s.find_first_not_of (" \t\r"));
    s.erase (s.find_last_not_of (" \t\r\n") + 1);
    return s;
}

/** One part of the folder, or an error line. */
std::string readPart (const std::filesystem::path& tsv, Part& part)
{
    part.id = tsv.stem().string();
    std::ifstream in (tsv);
    std::string line;
    std::vector<int> strings;
    while (std::getline (in, line))
    {
        if (line.empty())
            continue;
        if (const std::string source = after (line, "# source:"); !source.empty())
            part.song = trimmed (source.substr (0, source.find (" track")));
        else if (const std::string tuning = after (line, "# tuning:"); !tuning.empty())
        {
            std::istringstream values (tuning);
            for (int v; values >> v;)
                strings.push_back (v);
        }
        else if (const std::string style = after (line, "# style:"); !style.empty())
            part.style = trimmed (style);
        else if (const std::string capo = after (line, "# capo:"); !capo.empty())
            part.capo = std::atoi (capo.c_str());
        else if (std::isdigit ((unsigned char)line[0]))
        {
            std::istringstream values (line);
            TruthNote note;
            long long end = 0;
            values >> note.onset >> end >> note.pitch >> note.string >> note.fret >> note.bar;
            part.truth.push_back (note);
        }
    }
    if (strings.size() < (size_t)minStrings || strings.size() > (size_t)maxStrings)
        return part.id + ": the tuning needs " + std::to_string (minStrings) + " to " + std::to_string (maxStrings) +
               " strings";
    part.tuning = Tuning::withStrings ((int)strings.size());
    for (size_t s = 0; s < strings.size(); ++s)
        part.tuning[s] = strings[s];
    std::stable_sort (part.truth.begin(), part.truth.end(),
                      [] (const TruthNote& a, const TruthNote& b)
                      { return a.onset != b.onset ? a.onset < b.onset : a.pitch < b.pitch; });
    if (part.song.empty())
        part.song = part.id;

    std::filesystem::path mid = tsv;
    mid.replace_extension (".mid");
    const tab::ReadResult read = tab::readMidiFile (mid.string());
    if (!read.score)
        return read.error;
    const tab::Selection selection = tab::selectParts (*read.score, {});
    if (selection.parts.size() != 1)
        return part.id + ": " + std::to_string (selection.parts.size()) + " parts in the MIDI file, one expected";
    part.notes = tab::timedNotes (selection.parts.front());
    const auto& tempos = read.score->timing.tempos;
    const double quartersPerMinute = tempos.empty() ? tab::defaultQuartersPerMinute : tempos.front().quartersPerMinute;
    part.ticksPerSecond = quartersPerMinute / 60.0 * read.score->timing.ticksPerQuarter;
    return {};
}

template <typename Job> void inParallel (size_t count, int threads, Job job)
{
    std::vector<std::thread> pool;
    std::atomic<size_t> next{ 0 };
    for (int t = 0; t < std::min<int> (threads, (int)count); ++t)
        pool.emplace_back (
            [&]
            {
                for (size_t k; (k = next.fetch_add (1)) < count;)
                    job (k);
            });
    for (auto& thread : pool)
        thread.join();
}

struct Scores
{
    Tally program, lowest, voicing;
    void add (const Scores& o)
    {
        program.add (o.program);
        lowest.add (o.lowest);
        voicing.add (o.voicing);
    }
};

struct Report
{
    std::map<std::string, Scores> byStyle;
    Scores all;
    int belowLowest = 0;
    int parts = 0;

    void add (const Part& part, const Tally& program, const Tally& lowest, const Tally& voicing)
    {
        const Scores s{ program, lowest, voicing };
        byStyle[part.style].add (s);
        all.add (s);
        belowLowest += program.agreement() < lowest.agreement() ? 1 : 0;
        ++parts;
    }

    void print (const std::string& title) const
    {
        std::printf ("%s: agreement %.1f%% (baselines lowest %.1f%%, voicing %.1f%%), %lld notes, %d parts, %d below "
                     "the lowest-fret baseline\n",
                     title.c_str(), all.program.agreement(), all.lowest.agreement(), all.voicing.agreement(),
                     all.program.notes, parts, belowLowest);
        std::vector<std::pair<std::string, Scores>> styles (byStyle.begin(), byStyle.end());
        std::sort (styles.begin(), styles.end(),
                   [] (const auto& a, const auto& b) { return a.second.program.notes > b.second.program.notes; });
        for (const auto& [style, s] : styles)
            std::printf ("  %-12s %6lld notes  %5.1f%% / %5.1f%% / %5.1f%%%s\n", style.c_str(), s.program.notes,
                         s.program.agreement(), s.lowest.agreement(), s.voicing.agreement(),
                         s.program.agreement() < std::max (s.lowest.agreement(), s.voicing.agreement())
                             ? "  below a baseline"
                             : "");
    }
};

/** A voicing as tab from the lowest string, "x 0 2 2 1 0". */
std::string tabOf (const Shape& shape, const Tuning& tuning)
{
    std::string tab;
    for (size_t s = 0; s < tuning.size(); ++s)
        tab += (s == 0 ? "" : " ") + (shape.frets[s] < 0 ? std::string ("x") : std::to_string (shape.frets[s]));
    return tab;
}

/** The columns of the bars given, the program's choice beside the guitarist's, and where they differ
    the features of the step into the column that differ, weighed, the largest first. */
void printColumns (const Lattice& lattice, const FeatureVector& weights, int fromBar, int toBar)
{
    const std::vector<int> bars = barsOf (lattice);
    size_t first = 0;
    while (first < bars.size() && bars[first] < fromBar)
        ++first;
    size_t last = first;
    while (last < bars.size() && bars[last] <= toBar)
        ++last;
    if (last == first)
        return;
    for (const ColumnAgainstWritten& c : columnsAgainstWritten (lattice, weights, first, last - 1))
    {
        const auto& voicings = *lattice.columns[c.column].voicings;
        std::printf ("  bar %d at %.2f s: program %s (hand %d), guitarist %s (hand %d)\n", bars[c.column],
                     lattice.columns[c.column].time, tabOf (voicings[c.program], lattice.tuning).c_str(), c.programHand,
                     tabOf (voicings[c.written], lattice.tuning).c_str(), c.writtenHand);
        std::vector<size_t> order;
        double total = 0.0;
        for (size_t f = 0; f < featureCount; ++f)
            if (c.difference[f] < 0.0 || c.difference[f] > 0.0)
            {
                order.push_back (f);
                total += weights[f] * c.difference[f];
            }
        std::sort (order.begin(), order.end(),
                   [&] (size_t a, size_t b)
                   { return std::abs (weights[a] * c.difference[a]) > std::abs (weights[b] * c.difference[b]); });
        for (const size_t f : order)
            std::printf ("    %-20s %10.2f %10.1f\n", featureInfos()[f].name, c.difference[f],
                         weights[f] * c.difference[f]);
        if (!order.empty())
            std::printf ("    %-20s %10s %10.1f\n", "(all)", "", total);
    }
}

void printExamples (const Part& part, const std::vector<std::pair<int, int>>& placed, int k)
{
    std::map<int, std::vector<size_t>> bars;
    for (size_t n = 0; n < part.truth.size(); ++n)
        if (placed[n].first >= 0 && placed[n] != std::pair<int, int> (part.truth[n].string, part.truth[n].fret))
            bars[part.truth[n].bar].push_back (n);
    std::vector<std::pair<int, std::vector<size_t>>> worst (bars.begin(), bars.end());
    std::stable_sort (worst.begin(), worst.end(),
                      [] (const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    for (size_t b = 0; b < worst.size() && b < (size_t)k; ++b)
    {
        std::printf ("    %s bar %d: %zu differ (string/fret, 0 = low string):", part.id.c_str(), worst[b].first,
                     worst[b].second.size());
        for (size_t e = 0; e < worst[b].second.size() && e < 6; ++e)
        {
            const size_t n = worst[b].second[e];
            std::printf ("%s %d human %d/%d prog %d/%d", e == 0 ? "" : ";", part.truth[n].pitch, part.truth[n].string,
                         part.truth[n].fret, placed[n].first, placed[n].second);
        }
        std::printf ("\n");
    }
}
} // namespace

int main (int argc, char** argv)
{
    Arguments args;
    if (!parse (argc, argv, args))
    {
        std::cerr << "usage: fretlumen-fit-fingering DIR [--folds K] [--parts] [--examples K] [--epochs N] [--seed N] "
                     "[--threads N] [--leave-out FEATURE,...] [--lessons N] [--explain PART [--explain-bars A-B]] "
                     "[--write FILE] [--table NAME] "
                     "[--measure NAME] [--scaling P] [--margin M] [--lesson-margin M] [--aggressive CAP] [--decay D] "
                     "[--hold-lessons ROUNDS] [--hold-margin M]\n";
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();

    std::vector<std::filesystem::path> tsvs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator (args.data, error))
        if (entry.path().extension() == ".tsv")
            tsvs.push_back (entry.path());
    if (error)
    {
        std::cerr << "fretlumen-fit-fingering: cannot read '" << args.data << "': " << error.message() << "\n";
        return 1;
    }
    std::sort (tsvs.begin(), tsvs.end());

    std::vector<Part> parts (tsvs.size());
    std::vector<std::string> errors (tsvs.size());
    inParallel (tsvs.size(), args.threads, [&] (size_t k) { errors[k] = readPart (tsvs[k], parts[k]); });
    std::vector<Part> read;
    for (size_t k = 0; k < parts.size(); ++k)
        if (errors[k].empty())
            read.push_back (std::move (parts[k]));
        else
            std::cerr << "fretlumen-fit-fingering: left out " << errors[k] << "\n";
    parts = std::move (read);
    if (parts.empty())
    {
        std::cerr << "fretlumen-fit-fingering: no parts in '" << args.data << "'\n";
        return 1;
    }

    std::vector<Lattice> lattices (parts.size());
    std::vector<Tally> lowest (parts.size()), voicing (parts.size());
    inParallel (parts.size(), args.threads,
                [&] (size_t k)
                {
                    lattices[k] = latticeOf (parts[k]);
                    lowest[k] = tally (parts[k], lowestFrets (parts[k]));
                    voicing[k] = tally (parts[k], leastFretSum (parts[k]));
                });

    // A guitar's fit is shown the lessons with the songs of every fold.
    const std::vector<Part> lessonParts = args.table == "guitar" ? guitarLessons() : std::vector<Part>{};
    std::vector<Lattice> lessons;
    for (const Part& lesson : lessonParts)
        lessons.push_back (latticeOf (lesson));

    // Every fold fits on the other folds' songs and fingers its own; the last job fits on all.
    const int folds = args.folds;
    const std::vector<int> foldOf = folds > 1 ? foldsOf (parts, folds) : std::vector<int> (parts.size(), 0);
    std::vector<FeatureVector> weights ((size_t)std::max (folds, 0) + 1);
    std::vector<std::vector<std::pair<int, int>>> heldOut (parts.size()), inSample (parts.size());
    const size_t jobs = folds > 1 ? (size_t)folds + 1 : 1;
    inParallel (jobs, args.threads,
                [&] (size_t job)
                {
                    const bool all = job + 1 == jobs;
                    std::vector<const Lattice*> training;
                    for (size_t k = 0; k < parts.size(); ++k)
                        if (all || foldOf[k] != (int)job)
                            training.push_back (&lattices[k]);
                    for (int shown = 0; shown < args.lessons; ++shown)
                        for (const Lattice& lesson : lessons)
                            training.push_back (&lesson);
                    weights[job] = !args.measure.empty()
                                       ? weightsOf (args.measure == "bass" ? bassWeightTable() : guitarWeightTable())
                                       : fitWeights (training, args.fit);
                    for (size_t k = 0; k < parts.size(); ++k)
                        if (all)
                            inSample[k] = placements (lattices[k], fingered (lattices[k], weights[job]));
                        else if (foldOf[k] == (int)job)
                            heldOut[k] = placements (lattices[k], fingered (lattices[k], weights[job]));
                });

    std::printf ("program / baseline lowest / baseline voicing, by style\n");
    if (folds > 1)
    {
        Report pooled;
        for (int f = 0; f < folds; ++f)
        {
            Report report;
            for (size_t k = 0; k < parts.size(); ++k)
                if (foldOf[k] == f)
                {
                    const Tally t = tally (parts[k], heldOut[k]);
                    report.add (parts[k], t, lowest[k], voicing[k]);
                    pooled.add (parts[k], t, lowest[k], voicing[k]);
                }
            report.print ("fold " + std::to_string (f + 1) + " held out");
        }
        pooled.print ("held out, pooled over " + std::to_string (folds) + " folds");
    }
    Report fitted;
    for (size_t k = 0; k < parts.size(); ++k)
        fitted.add (parts[k], tally (parts[k], inSample[k]), lowest[k], voicing[k]);
    fitted.print (args.measure.empty() ? "in sample (fitted on every part)" : "the built " + args.measure + " table");
    if (!lessons.empty())
    {
        std::printf ("lessons, fingered with the weights fitted on every part:");
        for (size_t k = 0; k < lessons.size(); ++k)
        {
            const Tally t = tally (lessonParts[k], placements (lessons[k], fingered (lessons[k], weights.back())));
            std::printf (" %s %lld/%lld", lessonParts[k].id.c_str() + std::strlen ("lesson-"), t.same, t.notes);
        }
        std::printf ("\n");
    }

    if (args.byPart)
    {
        std::printf ("by part, %s / %s / baseline lowest / baseline voicing:\n", folds > 1 ? "held out" : "-",
                     args.measure.empty() ? "in sample" : "the table");
        for (size_t k = 0; k < parts.size(); ++k)
            std::printf ("  %-34s %-9s %6zu notes  %5.1f%% / %5.1f%% / %5.1f%% / %5.1f%%\n", parts[k].id.c_str(),
                         parts[k].style.c_str(), parts[k].truth.size(),
                         folds > 1 ? tally (parts[k], heldOut[k]).agreement() : 0.0,
                         tally (parts[k], inSample[k]).agreement(), lowest[k].agreement(), voicing[k].agreement());
    }

    if (args.examples > 0)
    {
        std::printf ("where the %s fingering differs most from the guitarist:\n", folds > 1 ? "held-out" : "fitted");
        for (size_t k = 0; k < parts.size(); ++k)
        {
            const auto& placed = folds > 1 ? heldOut[k] : inSample[k];
            std::printf ("  %s (%s): %.1f%% / %.1f%% / %.1f%%\n", parts[k].id.c_str(), parts[k].style.c_str(),
                         tally (parts[k], placed).agreement(), lowest[k].agreement(), voicing[k].agreement());
            printExamples (parts[k], placed, args.examples);
        }
    }

    for (size_t k = 0; k < parts.size(); ++k)
        if (parts[k].id == args.explain)
        {
            // Under the weights that fingered it held out, or in sample without folds.
            const FeatureVector& w = weights[folds > 1 ? (size_t)foldOf[k] : weights.size() - 1];
            const FeatureVector difference = choiceAgainstWritten (lattices[k], w);
            std::vector<size_t> order (featureCount);
            for (size_t f = 0; f < featureCount; ++f)
                order[f] = f;
            std::sort (order.begin(), order.end(),
                       [&] (size_t a, size_t b) { return w[a] * difference[a] < w[b] * difference[b]; });
            std::printf ("%s: the program's path minus the guitarist's, feature / difference / weighed (negative: "
                         "for the program's)\n",
                         parts[k].id.c_str());
            for (const size_t f : order)
                if (difference[f] < 0.0 || difference[f] > 0.0)
                    std::printf ("  %-20s %10.2f %10.1f\n", featureInfos()[f].name, difference[f],
                                 w[f] * difference[f]);
            if (args.explainTo >= args.explainFrom)
            {
                std::printf ("%s, bars %d to %d, column by column (the guitarist's hand is the model's):\n",
                             parts[k].id.c_str(), args.explainFrom, args.explainTo);
                printColumns (lattices[k], w, args.explainFrom, args.explainTo);
            }
        }

    std::printf ("%s:\n", args.measure.empty() ? "weights fitted on every part" : "weights of the table");
    for (size_t f = 0; f < featureCount; ++f)
        std::printf ("  %-16s %9.4f  %s\n", featureInfos()[f].name, weights.back()[f], featureInfos()[f].meaning);

    if (!args.write.empty())
    {
        std::ofstream out (args.write, std::ios::binary);
        out << weightsSource (weights.back(), args.command, args.table);
        if (!out)
        {
            std::cerr << "fretlumen-fit-fingering: cannot write '" << args.write << "'\n";
            return 1;
        }
    }
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::printf ("%zu parts, %.1f s\n", parts.size(), seconds);
    return 0;
}
