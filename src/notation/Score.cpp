/*
 * Takes the notes of MIDI parts to fretted, keyed columns and answers what a writer of tab or
 * notation asks about them: bars, onsets, struck frets and bends. String channels are joined into
 * guitars first, parts may then be shifted, arranging places the notes, and spelling in keys comes
 * last, because it reads the shift and rewrites the chord names that arranging left. An arranged
 * part points at its MidiPart instead of owning it, so the parts must stay where they are while it
 * is used. Columns refer to notes by index, so a part's notes must keep their order once it is
 * arranged.
 */
#include "notation/Score.h"

#include "core/KeyEstimation.h"
#include "core/KeySpelling.h"
#include "core/StringChannels.h"
#include "core/StringTab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace fretlumen::tab
{

namespace
{
// Beats come from whole ticks of at most 15 bits' resolution; this is far below one tick and
// absorbs the rounding of their division.
constexpr double beatTolerance = 1.0e-9;

/** Only a MIDI guitar's string channels tell which note a channel's pitch bend moves: a curve
    counts on a note played on a string. */
bool bendsOnAString (const PartNote& note)
{
    return note.string >= 0 && !note.bend.empty();
}
} // namespace

// The map always has a tempo at beat 0, so a lookup finds one at any later beat. The tempos are
// expected in beat order: one that does not lie after the last entry replaces its tempo rather
// than being sorted in.
std::vector<Tempo> tempoMap (const Timing& timing)
{
    std::vector<Tempo> tempos{ Tempo{ 0.0, defaultQuartersPerMinute } };
    for (const Tempo& tempo : timing.tempos)
    {
        // A tempo before the start counts from beat 0. Tempos of 90 at beat 0, 100 at beat 4 and
        // 120 at beat 4 leave two entries: 90 from 0 and 120 from 4.
        const double beat = std::max (tempo.beat, 0.0);
        if (beat <= tempos.back().beat + beatTolerance)
            tempos.back().quartersPerMinute = tempo.quartersPerMinute;
        else
            tempos.push_back ({ beat, tempo.quartersPerMinute });
    }
    return tempos;
}

// One entry per note in the same order, so that an index into this list is also an index into
// part.notes.
std::vector<TimedNote> timedNotes (const MidiPart& part)
{
    std::vector<TimedNote> notes;
    notes.reserve (part.notes.size());
    for (const auto& note : part.notes)
        notes.push_back ({ note.start, note.end, note.pitch });
    return notes;
}

// The shift adds up over calls (12, then -5, leaves 7), since partKey() needs the whole distance
// from the file's pitches to move the file's key.
void shiftPart (MidiPart& part, int semitones)
{
    for (auto& note : part.notes)
        note.pitch += semitones;
    part.shift += semitones;
}

int octaveShiftOntoNeck (const MidiPart& part, const Tuning& tuning)
{
    // Ten octaves either way move any MIDI note past every other.
    static constexpr int farthestOctave = 10;

    // Counts the notes that the neck can play after a shift.
    const auto placed = [&] (int shift)
    {
        return std::count_if (part.notes.begin(), part.notes.end(),
                              [&] (const PartNote& note) { return onTheNeck (note.pitch + shift, tuning); });
    };

    // A shift must place strictly more notes to win. Ties therefore keep the smallest move, and up
    // before down: if 12 and -12 place equally many, 12 stays. A part that gains nothing, or has
    // no notes, is not moved.
    int best = 0;
    auto most = placed (0);
    for (int octaves = 1; octaves <= farthestOctave; ++octaves)
        for (const int shift : { octaves * semitonesPerOctave, -octaves * semitonesPerOctave })
            if (const auto count = placed (shift); count > most)
            {
                best = shift;
                most = count;
            }
    return best;
}

namespace
{
// Read in both directions, by value and by name. The first entry is also the name given for a
// value that is not listed.
constexpr std::pair<Fingering, const char*> fingeringNames[]{ { Fingering::natural, "natural" },
                                                              { Fingering::leastMovement, "least-movement" } };
} // namespace

const char* fingeringName (Fingering fingering)
{
    for (const auto& [known, name] : fingeringNames)
        if (known == fingering)
            return name;
    return fingeringNames[0].second;
}

// The name must match exactly, case included.
std::optional<Fingering> fingeringNamed (const std::string& name)
{
    for (const auto& [known, knownName] : fingeringNames)
        if (name == knownName)
            return known;
    return std::nullopt;
}

// Gathers the string channels of each track into one guitar part, which takes the place, name and
// file key of the first of them; other parts pass through in order. A shift already applied is not
// carried over, so join before shifting. Notes are appended channel by channel, so the guitar's
// notes are not in start order across strings.
std::vector<MidiPart> joinStringChannels (const std::vector<MidiPart>& parts, int base, int count)
{
    std::vector<MidiPart> joined;
    // Holds an index, not a pointer, because joined may move its elements as it grows.
    std::map<int, size_t> guitarOf; // track -> its string part in joined

    for (const auto& part : parts)
    {
        const int string = strings::stringOf (base, part.channel, count);
        if (string < 0)
        {
            joined.push_back (part);
            continue;
        }

        auto found = guitarOf.find (part.track);
        if (found == guitarOf.end())
        {
            MidiPart guitar;
            guitar.track = part.track;
            guitar.channel = base;
            guitar.strings = count;
            guitar.name = part.name;
            guitar.fileKey = part.fileKey;
            found = guitarOf.emplace (part.track, joined.size()).first;
            joined.push_back (std::move (guitar));
        }

        auto& notes = joined[found->second].notes;
        for (PartNote note : part.notes)
        {
            note.string = string;
            notes.push_back (note);
        }
    }
    return joined;
}

// The range includes both ends: a guitar of 6 strings from channel 11 gives "channels 11-16".
std::string channelsText (const MidiPart& part)
{
    if (!part.strings)
        return "channel " + std::to_string (part.channel);
    return "channels " + std::to_string (part.channel) + "-" + std::to_string (part.channel + part.strings - 1);
}

const char* keySourceName (KeySource source)
{
    switch (source)
    {
    case KeySource::file:
        return "file";
    case KeySource::given:
        return "given";
    case KeySource::estimated:
        break;
    }
    return "estimated";
}

// A given key wins over the file's, and the file's over an estimate. The given key is taken as it
// stands, whatever the part's shift. There is no key when the estimate finds none.
std::optional<PartKey> partKey (const MidiPart& part, const std::optional<Key>& given)
{
    if (given)
        return PartKey{ *given, KeySource::given };

    if (part.fileKey)
    {
        // Notes moved by other than whole octaves are in the key moved as far.
        const int moved = pitchClass (part.shift);
        // A file key of D major with a shift of 3 has tonic 2 + 3 = 5, F major. After whole
        // octaves the file's own key is kept, and with it its spelling, which a key rebuilt from
        // the tonic alone could lose.
        const int tonic = tonicOf (*part.fileKey) + moved;
        const Key key = moved == 0 ? *part.fileKey : part.fileKey->minor ? minorKey (tonic) : majorKey (tonic);
        return PartKey{ key, KeySource::file };
    }

    if (const auto estimate = estimateKey (timedNotes (part)))
        return PartKey{ estimate->key, KeySource::estimated };
    return std::nullopt;
}

Spelling spelt (const ArrangedPart& arranged, int pitch)
{
    return arranged.key ? spelling (pitch, arranged.key->key) : spelling (pitch, false);
}

// Gives one entry per column, at the same index. Each column is fingered from where the hand last
// was.
std::vector<Fingers> columnFingers (const Arrangement& arrangement)
{
    std::vector<Fingers> result;
    result.reserve (arrangement.columns.size());
    std::optional<int> hand;
    for (const Column& column : arrangement.columns)
    {
        result.push_back (fingers (column.shape, hand));
        // A column without an index finger fret leaves the hand in place: after index frets 5 and
        // 0, the third column is still fingered from 5.
        if (result.back().indexFret > 0)
            hand = result.back().indexFret;
    }
    return result;
}

// Parts without strings of their own are arranged with the fingering asked for. A joined guitar
// keeps the strings it was played on, so the fingering does not affect it. The result points into
// parts, which must outlive it and not be resized.
std::vector<ArrangedPart> arrangeParts (const std::vector<MidiPart>& parts, const Tuning& tuning, Fingering fingering)
{
    std::vector<ArrangedPart> arranged;
    for (const auto& part : parts)
    {
        if (!part.strings)
        {
            arranged.push_back ({ &part, arrange (timedNotes (part), tuning, fingering) });
            continue;
        }

        std::vector<StringNote> played;
        played.reserve (part.notes.size());
        for (const auto& note : part.notes)
            played.push_back ({ note.start, note.end, note.pitch, note.string });
        arranged.push_back ({ &part, placeOnStrings (played, tuning) });
    }
    return arranged;
}

// Runs after arranging, as it needs the columns. Without a given key, each part gets its own.
// Columns that had no chord name stay without one.
void spellInKeys (std::vector<ArrangedPart>& arranged, const std::optional<Key>& given)
{
    for (ArrangedPart& part : arranged)
    {
        part.key = partKey (*part.part, given);

        // The arranger names chords with sharps; in a key their roots and basses are spelt in it.
        if (part.key)
            for (Column& column : part.arrangement.columns)
                if (!column.chords.empty())
                    column.chords = chords (column.notes, part.key->key);
    }
}

CapoArrangement arrangeForOpenPosition (const std::vector<MidiPart>& parts, const Tuning& tuning, Fingering fingering)
{
    CapoArrangement best;
    // (-dropped, open position, open strings), higher better: of capos that put as much in the open
    // position, the one whose open strings ring most.
    std::tuple<long long, long long, long long> bestScore{ 0, 0, 0 };
    // Every capo position gets a full arrangement of all parts, and the scores are compared from
    // left to right: (0, 14, 6) beats (-1, 20, 9), since dropping fewer notes comes first.
    for (int capo = 0; capo <= maxCapo; ++capo)
    {
        const Tuning sounding = capoed (tuning, capo);
        std::tuple<long long, long long, long long> score{ 0, 0, 0 };
        auto arranged = arrangeParts (parts, sounding, fingering);
        for (const ArrangedPart& part : arranged)
            for (const Column& column : part.arrangement.columns)
            {
                // Frets count from the capo, so they must be read against the capoed tuning.
                const auto struck = struckFrets (column, sounding);
                std::get<1> (score) += std::count_if (struck.begin(), struck.end(),
                                                      [] (int fret) { return fret >= 0 && fret <= openPositionFrets; });
                std::get<2> (score) += std::count (struck.begin(), struck.end(), 0);
                // A dropped note counts only in the column that strikes it; otherwise a long one
                // would count again in each column that holds it.
                for (const int note : column.dropped)
                    std::get<0> (score) -= std::binary_search (column.starts.begin(), column.starts.end(), note);
            }
        // Capo 0 is taken whatever its score, which dropped notes can push below the initial
        // zeros. After that only a strictly better score wins, so ties keep the lowest capo.
        if (capo == 0 || score > bestScore)
        {
            best = { capo, std::move (arranged) };
            bestScore = score;
        }
    }
    return best;
}

//==============================================================================
BarGrid::BarGrid (const std::vector<Meter>& meters)
{
    // There is always a first section, at bar 0, so the lookups never meet an empty list. Sections
    // are kept in order of beat and bar, which their binary searches rely on; the meters are
    // expected in beat order.
    sections.push_back ({ Meter{}, 0 });
    for (const Meter& meter : meters)
    {
        Section& last = sections.back();
        const double from = std::max (meter.beat, 0.0);
        if (from <= last.meter.beat + beatTolerance)
        {
            // A meter at the beat of the last section replaces that section's meter but keeps its
            // first bar.
            last.meter = meter;
            last.meter.beat = from;
            continue;
        }

        // A meter that falls inside a bar cuts it short and starts the next bar where it begins.
        const double bars = (from - last.meter.beat) / last.meter.barLength();
        // With bars of 4 beats from beat 0 and a change at beat 10, bars is 2.5 and the new
        // section starts at bar 3; bar 2 keeps only beats 8 to 10. The tolerance stops a change on
        // a bar line from being rounded up to one bar too many.
        Section next{ meter, last.firstBar + (long long)std::ceil (bars - beatTolerance) };
        next.meter.beat = from;
        sections.push_back (next);
    }
}

// The last section that starts at or before the bar; a negative bar falls to the first section.
const BarGrid::Section& BarGrid::sectionOf (long long bar) const
{
    const auto after = std::upper_bound (sections.begin(), sections.end(), bar,
                                         [] (long long b, const Section& s) { return b < s.firstBar; });
    return after == sections.begin() ? sections.front() : *std::prev (after);
}

long long BarGrid::barAt (double beat) const
{
    // Finds the last section that starts at or before the beat. Beats before the first section
    // count as bar 0.
    const auto after = std::upper_bound (sections.begin(), sections.end(), beat + beatTolerance,
                                         [] (double b, const Section& s) { return b < s.meter.beat; });
    if (after == sections.begin())
        return 0;
    const Section& section = *std::prev (after);
    // With a section of 3-beat bars from beat 10 at bar 3, beat 13 gives (13 - 10) / 3 = 1, so bar
    // 4. The tolerance keeps a beat that rounding left just short of a bar line in the bar that
    // starts there.
    const double bars = (beat - section.meter.beat) / section.meter.barLength();
    return section.firstBar + (long long)std::floor (bars + beatTolerance);
}

double BarGrid::barStart (long long bar) const
{
    const Section& section = sectionOf (bar);
    return section.meter.beat + (double)(bar - section.firstBar) * section.meter.barLength();
}

const Meter& BarGrid::meterOf (long long bar) const
{
    return sectionOf (bar).meter;
}

double BarGrid::barLength (long long bar) const
{
    const Section& section = sectionOf (bar);
    const double start = barStart (bar);
    double length = section.meter.barLength();
    const auto next = std::upper_bound (sections.begin(), sections.end(), bar,
                                        [] (long long b, const Section& s) { return b < s.firstBar; });
    // Only the last bar before a new section can be cut short. A bar from beat 8, nominally 4
    // beats long, lasts 2 when the next section starts at beat 10.
    if (next != sections.end() && next->firstBar == bar + 1)
        length = std::min (length, next->meter.beat - start);
    return length;
}

//==============================================================================
double onsetBeat (const Column& column, const MidiPart& part)
{
    // The earliest of the struck notes sets the beat, whatever their order in the column; the beat
    // itself decides between notes with equal start times.
    const PartNote* first = nullptr;
    for (const int index : column.startIndices)
    {
        const PartNote& note = part.notes[(size_t)index];
        if (first == nullptr ||
            std::make_pair (note.start, note.startBeat) < std::make_pair (first->start, first->startBeat))
            first = &note;
    }
    if (first != nullptr)
        return first->startBeat;

    // A column that strikes nothing new (a re-fret in the editor's tab, whose notes are in start
    // order) lies where the next note starts, or the last one.
    const auto next = std::lower_bound (part.notes.begin(), part.notes.end(), column.time,
                                        [] (const PartNote& note, double time) { return note.start < time; });
    if (next != part.notes.end())
        return next->startBeat;
    return part.notes.empty() ? 0.0 : part.notes.back().startBeat;
}

// One entry per string, with a fret only where the column has a note to write. tuning must be the
// one the frets count from, and have at least as many strings as the shape.
Shape::Frets struckFrets (const Column& column, const Tuning& tuning)
{
    auto struck = Shape::Frets::withStrings ((int)column.shape.frets.size());
    for (size_t s = 0; s < struck.size(); ++s)
    {
        const int fret = column.shape.frets[s];
        if (fret < 0)
            continue;
        const int pitch = tuning[s] + fret;
        // On a string tuned to 40, fret 3 is pitch 43, kept if 43 is among the starts, which must
        // be sorted. A refretted column gives all its frets, held notes too, because some of those
        // have moved.
        if (column.refretted || std::binary_search (column.starts.begin(), column.starts.end(), pitch))
            struck[s] = fret;
    }
    return struck;
}

// Looked up once, so that curve() can return at once for a part without bends.
StruckBends::StruckBends (const MidiPart& p) : part (p)
{
    bends = std::any_of (part.notes.begin(), part.notes.end(), bendsOnAString);
}

// Null unless the column itself strikes a bent note on that string, so a note held over several
// columns yields its curve once. The pointer leads into the part's notes and lasts only while they
// are unchanged.
const std::vector<strings::BendPoint>* StruckBends::curve (const Column& column, size_t string) const
{
    if (!bends || string >= column.stringIndices.size())
        return nullptr;
    const int index = column.stringIndices[string];
    if (index < 0 || (size_t)index >= part.notes.size() || !column.strikes (index))
        return nullptr;
    const auto& note = part.notes[(size_t)index];
    return bendsOnAString (note) ? &note.bend : nullptr;
}

std::vector<int> StruckBends::turns (const Column& column, size_t string) const
{
    const auto* found = curve (column, string);
    return found != nullptr ? strings::bendTurns (*found) : std::vector<int>();
}

// Rounds to the given places, then drops the zeros that say nothing: with two places 2.5 gives
// "2.5", 3 gives "3", and -0.001 gives "-0.00", then "-0", then "0".
std::string decimal (double value, int places)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.*f", places, value);
    std::string number (text);
    // Zeros are dropped only behind a decimal point; with no places, 120 must not become 12.
    if (number.find ('.') != std::string::npos)
    {
        while (number.back() == '0')
            number.pop_back();
        if (number.back() == '.')
            number.pop_back();
    }
    return number == "-0" ? "0" : number;
}

} // namespace fretlumen::tab
