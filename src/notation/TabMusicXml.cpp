#include "notation/TabMusicXml.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace fretlumen::tab
{

namespace
{
constexpr size_t numStrings = 6;

// Durations count 32nd notes, 8 to the quarter: played MIDI rarely lands closer to a written
// value than that, and finer grids only add 64ths tied to each other.
constexpr int divisions = 8;

// A gap shorter than a 16th between a column's notes and the next column is read as legato.
constexpr long long shortestRest = 2;

// Longer scores are refused rather than written out bar by empty bar.
constexpr long long mostMeasures = 20000;

constexpr int semitonesPerOctave = 12;

struct NoteValue
{
    int length;
    const char* type;
    bool dotted;
};

// Every written length, longest first, in 32nd notes.
constexpr NoteValue noteValues[]{
    { 32, "whole", false },  { 24, "half", true },  { 16, "half", false },  { 12, "quarter", true },
    { 8, "quarter", false }, { 6, "eighth", true }, { 4, "eighth", false }, { 3, "16th", true },
    { 2, "16th", false },    { 1, "32nd", false },
};

/** Lengths that add up to `length`, longest first. */
std::vector<NoteValue> valuesOf (long long length)
{
    std::vector<NoteValue> values;
    for (const NoteValue& value : noteValues)
        while (length >= value.length)
        {
            values.push_back (value);
            length -= value.length;
        }
    return values;
}

struct Sound
{
    int string = 0; // index as in Tuning
    int fret = 0;
    int pitch = 0;
};

/** One column's struck notes on the 32nd-note grid: [slot, end). */
struct Strike
{
    long long slot = 0;
    long long end = 0;
    std::vector<Sound> sounds;
};

long long slotOf (double beat)
{
    return std::llround (std::max (beat, 0.0) * divisions);
}

/** Where a struck pitch ends: for a note that starts in the column (at its onset or later
    within the strum), the longest of its notes that start first from the onset on; for a held
    note that a re-fret strikes again, the latest of its notes that started by then. */
class NoteEnds final
{
public:
    explicit NoteEnds (const MidiPart& part)
    {
        for (const auto& note : part.notes)
            byPitch[note.pitch].emplace_back (note.start, note.endBeat);
        for (auto& entry : byPitch)
            std::sort (entry.second.begin(), entry.second.end());
    }

    double endBeat (int pitch, double time, bool startsHere) const
    {
        const auto found = byPitch.find (pitch);
        if (found == byPitch.end())
            return 0.0;
        const auto& notes = found->second;
        if (startsHere)
        {
            const auto first = std::lower_bound (notes.begin(), notes.end(), std::make_pair (time, -HUGE_VAL));
            if (first != notes.end())
                return std::prev (std::upper_bound (first, notes.end(), std::make_pair (first->first, HUGE_VAL)))
                    ->second;
        }
        const auto after = std::upper_bound (notes.begin(), notes.end(), std::make_pair (time, HUGE_VAL));
        return after == notes.begin() ? 0.0 : std::prev (after)->second;
    }

private:
    std::map<int, std::vector<std::pair<double, double>>> byPitch; // pitch -> (start s, end beat)
};

std::vector<Strike> strikesOf (const ArrangedPart& arranged, const Tuning& tuning)
{
    const BeatClock clock (*arranged.part);
    const NoteEnds ends (*arranged.part);
    std::vector<Strike> strikes;

    for (const Column& column : arranged.arrangement.columns)
    {
        const auto struck = struckFrets (column, tuning);
        Strike strike;
        double lastEnd = 0.0;
        for (size_t s = 0; s < numStrings; ++s)
        {
            if (struck[s] < 0)
                continue;
            const int pitch = tuning[s] + struck[s];
            strike.sounds.push_back ({ (int)s, struck[s], pitch });
            const bool startsHere = std::binary_search (column.starts.begin(), column.starts.end(), pitch);
            lastEnd = std::max (lastEnd, ends.endBeat (pitch, column.time, startsHere));
        }
        if (strike.sounds.empty())
            continue;

        // Onsets closer than a 32nd note are pushed apart, one 32nd each, so that none is lost.
        strike.slot = slotOf (clock.beatAt (column.time));
        if (!strikes.empty())
        {
            Strike& before = strikes.back();
            strike.slot = std::max (strike.slot, before.slot + 1);
            before.end = before.end + shortestRest > strike.slot ? strike.slot : before.end;
        }
        strike.end = std::max (strike.slot + 1, slotOf (lastEnd));
        strikes.push_back (std::move (strike));
    }
    return strikes;
}

/** Sharp spelling of a MIDI note: step, alteration and octave (MIDI 60 is C4). */
struct Spelling
{
    const char* step;
    bool sharp;
    int octave;
};

Spelling spell (int pitch)
{
    static constexpr const char* steps[semitonesPerOctave]{
        "C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B"
    };
    static constexpr bool sharps[semitonesPerOctave]{ false, true,  false, true,  false, false,
                                                      true,  false, true,  false, true,  false };
    const int pc = ((pitch % semitonesPerOctave) + semitonesPerOctave) % semitonesPerOctave;
    const int octave = (pitch - pc) / semitonesPerOctave - 1;
    return { steps[pc], sharps[pc], octave };
}

std::string pitchXml (int pitch)
{
    const Spelling spelling = spell (pitch);
    return std::string ("<pitch><step>") + spelling.step + "</step>" + (spelling.sharp ? "<alter>1</alter>" : "") +
           "<octave>" + std::to_string (spelling.octave) + "</octave></pitch>";
}

std::string restXml (long long length)
{
    std::string xml;
    for (const NoteValue& value : valuesOf (length))
        xml += "<note><rest/><duration>" + std::to_string (value.length) + "</duration><voice>1</voice><type>" +
               value.type + "</type>" + (value.dotted ? "<dot/>" : "") + "</note>\n";
    return xml;
}

/** The strike's notes over [from, to) of its length, tied to what comes before and after. */
std::string chordXml (const Strike& strike, long long from, long long to)
{
    std::string xml;
    const auto values = valuesOf (to - from);
    for (size_t v = 0; v < values.size(); ++v)
    {
        const bool tiedBefore = from > strike.slot || v > 0;
        const bool tiedAfter = to < strike.end || v + 1 < values.size();
        for (size_t n = 0; n < strike.sounds.size(); ++n)
        {
            const Sound& sound = strike.sounds[n];
            xml += std::string ("<note>") + (n > 0 ? "<chord/>" : "") + pitchXml (sound.pitch) + "<duration>" +
                   std::to_string (values[v].length) + "</duration>" + (tiedBefore ? "<tie type=\"stop\"/>" : "") +
                   (tiedAfter ? "<tie type=\"start\"/>" : "") + "<voice>1</voice><type>" + values[v].type + "</type>" +
                   (values[v].dotted ? "<dot/>" : "") + "<notations>" + (tiedBefore ? "<tied type=\"stop\"/>" : "") +
                   (tiedAfter ? "<tied type=\"start\"/>" : "") + "<technical><string>" +
                   std::to_string ((int)numStrings - sound.string) + "</string><fret>" + std::to_string (sound.fret) +
                   "</fret></technical></notations></note>\n";
        }
    }
    return xml;
}

std::string timeXml (const Meter& meter)
{
    return "<time><beats>" + std::to_string (meter.numerator) + "</beats><beat-type>" +
           std::to_string (meter.denominator) + "</beat-type></time>";
}

std::string firstAttributes (const Meter& meter, const Tuning& tuning)
{
    std::string tunings;
    for (size_t s = 0; s < numStrings; ++s)
    {
        const Spelling spelling = spell (tuning[s]);
        tunings += "<staff-tuning line=\"" + std::to_string (s + 1) + "\"><tuning-step>" + spelling.step +
                   "</tuning-step>" + (spelling.sharp ? "<tuning-alter>1</tuning-alter>" : "") + "<tuning-octave>" +
                   std::to_string (spelling.octave) + "</tuning-octave></staff-tuning>";
    }
    return "<attributes><divisions>" + std::to_string (divisions) + "</divisions><key><fifths>0</fifths></key>" +
           timeXml (meter) + "<clef><sign>TAB</sign><line>5</line></clef><staff-details><staff-lines>" +
           std::to_string (numStrings) + "</staff-lines>" + tunings + "</staff-details></attributes>\n";
}

class MeasureGrid final
{
public:
    MeasureGrid (const BarGrid& bars, long long count) : bars (bars)
    {
        for (long long m = 0; m <= count; ++m)
            starts.push_back (slotOf (bars.barStart (m)));
    }

    long long count() const { return (long long)starts.size() - 1; }
    long long start (long long m) const { return starts[(size_t)m]; }
    long long end (long long m) const { return starts[(size_t)m + 1]; }
    const BarGrid& bars;

private:
    std::vector<long long> starts;
};

std::string partXml (const std::vector<Strike>& strikes, const MeasureGrid& grid, const Tuning& tuning)
{
    std::string xml;
    size_t next = 0; // first strike that may still reach into the measure
    for (long long m = 0; m < grid.count(); ++m)
    {
        xml += "<measure number=\"" + std::to_string (m + 1) + "\">\n";
        if (m == 0)
            xml += firstAttributes (grid.bars.meterOf (0), tuning);
        else if (const Meter& now = grid.bars.meterOf (m), &before = grid.bars.meterOf (m - 1);
                 now.numerator != before.numerator || now.denominator != before.denominator)
            xml += "<attributes>" + timeXml (now) + "</attributes>\n";

        const long long from = grid.start (m);
        const long long to = grid.end (m);
        long long at = from;
        while (next < strikes.size() && strikes[next].end <= from)
            ++next;

        for (size_t i = next; i < strikes.size() && strikes[i].slot < to; ++i)
        {
            const long long begin = std::max (strikes[i].slot, from);
            const long long end = std::min (strikes[i].end, to);
            xml += restXml (begin - at) + chordXml (strikes[i], begin, end);
            at = end;
        }
        if (at == from)
            xml += "<note><rest measure=\"yes\"/><duration>" + std::to_string (to - from) +
                   "</duration><voice>1</voice></note>\n";
        else
            xml += restXml (to - at);
        xml += "</measure>\n";
    }
    return xml;
}

std::string partName (const MidiPart& part)
{
    return part.name.empty() ? "Track " + std::to_string (part.track) + ", " + channelsText (part) : part.name;
}
} // namespace

std::string xmlText (const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

MusicXmlResult tabMusicXml (const std::vector<ArrangedPart>& parts, const std::vector<Meter>& meters,
                            const Tuning& tuning, const std::string& software)
{
    // A score needs at least one part.
    if (parts.empty())
        return { {}, "no parts with notes to write" };

    const BarGrid bars (meters);

    // Every part has the same bars: as many as the longest part needs, and at least one.
    double lastBeat = 0.0;
    for (const auto& arranged : parts)
        for (const auto& note : arranged.part->notes)
            lastBeat = std::max ({ lastBeat, note.startBeat, note.endBeat });
    const long long lastBar = bars.barAt (lastBeat);
    if (!(lastBar < mostMeasures))
        return { {}, "the music is too long for MusicXML (more than " + std::to_string (mostMeasures) + " bars)" };

    std::vector<std::vector<Strike>> strikes;
    long long lastSlot = 1;
    for (const auto& arranged : parts)
    {
        strikes.push_back (strikesOf (arranged, tuning));
        if (!strikes.back().empty())
            lastSlot = std::max (lastSlot, strikes.back().back().end);
    }
    long long count = 1;
    while (count < mostMeasures && slotOf (bars.barStart (count)) < lastSlot)
        ++count;
    const MeasureGrid grid (bars, count);

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                      "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                      "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
                      "<score-partwise version=\"4.0\">\n<identification><encoding><software>" +
                      xmlText (software) + "</software></encoding></identification>\n<part-list>\n";
    for (size_t p = 0; p < parts.size(); ++p)
    {
        const std::string id = "P" + std::to_string (p + 1);
        xml += "<score-part id=\"" + id + "\"><part-name>" + xmlText (partName (*parts[p].part)) +
               "</part-name><score-instrument id=\"" + id +
               "-I1\"><instrument-name>Guitar</instrument-name>"
               "</score-instrument></score-part>\n";
    }
    xml += "</part-list>\n";

    for (size_t p = 0; p < parts.size(); ++p)
        xml += "<part id=\"P" + std::to_string (p + 1) + "\">\n" + partXml (strikes[p], grid, tuning) + "</part>\n";
    return { xml + "</score-partwise>\n", {} };
}

} // namespace fretlumen::tab
