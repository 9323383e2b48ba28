#include "notation/TabMusicXml.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace fretlumen::tab
{

namespace
{

// Longer scores are refused rather than written out bar by empty bar.
constexpr long long mostMeasures = 20000;

// Readers keep four voices on a staff; notes past them share the last voice, tied where they meet.
constexpr size_t mostVoices = 4;

// Notation programs count time on a grid of their own: MuseScore 480 ticks to the quarter note
// (alphaTab 960). A file's ticks that divide that are written exactly; finer or other grids
// (256, 384, 960 to the quarter) are rounded to it, by half a tick of it at the most.
constexpr int readersTicksPerQuarter = 480;

int writtenTicksPerQuarter (int fileTicksPerQuarter)
{
    return readersTicksPerQuarter % fileTicksPerQuarter == 0 ? fileTicksPerQuarter : readersTicksPerQuarter;
}

/** The nearest tick of the written grid to a beat; beats before the start fall on the first. */
long long tickOf (double beat, int ticksPerQuarter)
{
    return std::llround (std::max (beat, 0.0) * ticksPerQuarter);
}

//==============================================================================
// Written note values count 1024th notes, the shortest that MusicXML names.
constexpr long long unitsPerQuarter = 256;

struct NoteValue
{
    long long units;
    const char* type;
    bool dotted;
};

// Every written value, longest first: each plain value and the dotted one above it.
constexpr NoteValue noteValues[]{
    { 1536, "whole", true },  { 1024, "whole", false },  { 768, "half", true },   { 512, "half", false },
    { 384, "quarter", true }, { 256, "quarter", false }, { 192, "eighth", true }, { 128, "eighth", false },
    { 96, "16th", true },     { 64, "16th", false },     { 48, "32nd", true },    { 32, "32nd", false },
    { 24, "64th", true },     { 16, "64th", false },     { 12, "128th", true },   { 8, "128th", false },
    { 6, "256th", true },     { 4, "256th", false },     { 3, "512th", true },    { 2, "512th", false },
    { 1, "1024th", false },
};

/** Values that add up to `units`, longest first. Each one is a whole multiple of every power of
    two that divides `units`, so the values stay on the grid the length came from. */
std::vector<NoteValue> valuesOf (long long units)
{
    std::vector<NoteValue> values;
    for (const NoteValue& value : noteValues)
        while (units >= value.units)
        {
            values.push_back (value);
            units -= value.units;
        }
    return values;
}

/** A tuplet as MusicXML's time modification: `actual` notes in the time of `normal`; 1:1 is none. */
struct Ratio
{
    long long actual = 1;
    long long normal = 1;

    bool isTuplet() const { return actual != normal; }
};

//==============================================================================
/** One placed note on the file's tick grid: sounding over [from, to). */
struct Tone
{
    long long from = 0;
    long long to = 0;
    int string = 0; // index as in Tuning
    int fret = 0;
    int pitch = 0;
    int number = 0; // the string's number as tab counts it, 1 the farthest from the thumb
    std::vector<int> bend; // strings::bendTurns of the note, empty when it does not bend
    Spelling written{ 'C', 0, 4 }; // in the part's key
    int finger = -1;               // 1-4, 0 open; -1 when no finger is written
};

/** The part's struck notes, sorted by onset. A note lasts until its end, or until a later column
    no longer holds it on its string (dropped or re-fretted) or strikes that string again. */
std::vector<Tone> tonesOf (const ArrangedPart& arranged, const Tuning& tuning, int ticksPerQuarter, bool withFingers)
{
    const StruckBends bends (*arranged.part);
    const auto fingers = withFingers ? columnFingers (arranged.arrangement) : std::vector<Fingers>();

    const auto& columns = arranged.arrangement.columns;
    std::vector<long long> onsets;
    std::vector<Shape::Frets> struck;
    for (const Column& column : columns)
    {
        // Columns one tick apart at the least, so that none is lost.
        const long long tick = tickOf (onsetBeat (column, *arranged.part), ticksPerQuarter);
        onsets.push_back (onsets.empty() ? tick : std::max (tick, onsets.back() + 1));
        struck.push_back (struckFrets (column, tuning));
    }

    std::vector<Tone> tones;
    for (size_t c = 0; c < columns.size(); ++c)
        for (size_t s = 0; s < struck[c].size(); ++s)
        {
            const int fret = struck[c][s];
            if (fret < 0)
                continue;
            const int pitch = tuning[s] + fret;
            // A note held from before the notes begin (as in the editor's tab) lasts a tick.
            const auto& indices = columns[c].stringIndices;
            const int index = s < indices.size() ? indices[s] : -1;
            long long to = index >= 0 ? tickOf (arranged.part->notes[(size_t)index].endBeat, ticksPerQuarter) : 0;
            for (size_t later = c + 1; later < columns.size() && onsets[later] < to; ++later)
                if (columns[later].shape.frets[s] != fret || struck[later][s] >= 0)
                    to = onsets[later];
            tones.push_back ({ onsets[c], std::max (to, onsets[c] + 1), (int)s, fret, pitch, (int)(tuning.size() - s),
                               bends.turns (columns[c], s), spelt (arranged, pitch),
                               withFingers && s < fingers[c].numbers.size() ? fingers[c].numbers[s] : -1 });
        }
    return tones;
}

/** The tones shared out over voices: notes that start and end together share a voice, a voice
    takes the next notes once it is free, and at one onset the highest notes come first. */
std::vector<std::vector<Tone>> voicesOf (std::vector<Tone> tones)
{
    std::stable_sort (tones.begin(), tones.end(),
                      [] (const Tone& a, const Tone& b)
                      {
                          if (a.from != b.from)
                              return a.from < b.from;
                          return a.pitch > b.pitch;
                      });

    std::vector<std::vector<Tone>> voices;
    std::vector<long long> freeFrom;
    std::map<std::pair<long long, long long>, size_t> voiceOfSpan; // (from, to) -> voice
    for (const Tone& tone : tones)
    {
        const auto span = std::make_pair (tone.from, tone.to);
        size_t voice = 0;
        if (const auto same = voiceOfSpan.find (span); same != voiceOfSpan.end())
            voice = same->second;
        else
        {
            while (voice < voices.size() && freeFrom[voice] > tone.from)
                ++voice;
            if (voice == mostVoices)
                voice = mostVoices - 1;
            if (voice == voices.size())
            {
                voices.emplace_back();
                freeFrom.push_back (0);
            }
            voiceOfSpan[span] = voice;
        }
        voices[voice].push_back (tone);
        freeFrom[voice] = std::max (freeFrom[voice], tone.to);
    }
    return voices;
}

//==============================================================================
/** A piece of the document with at most one duration in it, written once the divisions are
    known: `before`, then `ticks` in divisions (when not negative), then `after`. */
struct Text
{
    Text (std::string plain) : before (std::move (plain)) {}
    Text (std::string before, long long ticks, std::string after)
        : before (std::move (before)), ticks (ticks), after (std::move (after))
    {
    }

    std::string before;
    long long ticks = -1;
    std::string after;
};

using Texts = std::vector<Text>;

/** A pitch's step, alteration (when there is one) and octave, each tag's name after `prefix`:
    a note's pitch has none, a staff tuning's has "tuning-". */
std::string spelledXml (const Spelling& written, const std::string& prefix)
{
    const auto element = [&prefix] (const char* name, const std::string& value)
    { return "<" + prefix + name + ">" + value + "</" + prefix + name + ">"; };
    return element ("step", std::string (1, written.step)) +
           (written.alter != 0 ? element ("alter", std::to_string (written.alter)) : "") +
           element ("octave", std::to_string (written.octave));
}

std::string pitchXml (const Spelling& written)
{
    return "<pitch>" + spelledXml (written, "") + "</pitch>";
}

std::string typeXml (const NoteValue& value, const Ratio& ratio)
{
    std::string xml = std::string ("<type>") + value.type + "</type>" + (value.dotted ? "<dot/>" : "");
    if (ratio.isTuplet())
        xml += "<time-modification><actual-notes>" + std::to_string (ratio.actual) + "</actual-notes><normal-notes>" +
               std::to_string (ratio.normal) + "</normal-notes></time-modification>";
    return xml;
}

/** A note's bend as MusicXML writes it: a <bend> for each stretch of the curve, its alter the
    semitones it moves by; a pre-bend for a note struck bent, a release for a way back down to
    the fret, and a whammy bar for any stretch below the fret, which a finger cannot bend. */
std::string bendXml (const std::vector<int>& turns)
{
    const auto bend = [] (int from, int to, bool pre)
    {
        const bool bar = from < 0 || to < 0;
        return "<bend><bend-alter>" + decimal ((double)(to - from) / strings::quarterTonesPerSemitone, 1) +
               "</bend-alter>" + (pre ? "<pre-bend/>" : (to < from && !bar ? "<release/>" : "")) +
               (bar ? "<with-bar/>" : "") + "</bend>";
    };
    std::string xml;
    if (!turns.empty() && turns.front() != 0)
        xml += bend (0, turns.front(), true);
    for (size_t i = 1; i < turns.size(); ++i)
        xml += bend (turns[i - 1], turns[i], false);
    return xml;
}

/** One stretch of a voice with the same notes sounding (none: a rest), inside one tuplet or none. */
struct Slice
{
    long long from = 0;
    long long to = 0;
    std::vector<const Tone*> tones;
    Ratio ratio;
    bool startsTuplet = false;
    bool endsTuplet = false;
};

/** The written values of a slice with the ticks each lasts. Lengths finer than the shortest
    value keep their exact duration under the nearest type. */
std::vector<std::pair<NoteValue, long long>> writtenValues (const Slice& slice, int ticksPerQuarter)
{
    const long long ticks = slice.to - slice.from;
    const long long numerator = ticks * slice.ratio.actual * unitsPerQuarter;
    const long long denominator = slice.ratio.normal * ticksPerQuarter;
    std::vector<std::pair<NoteValue, long long>> written;
    if (numerator % denominator == 0)
    {
        long long total = 0;
        for (const NoteValue& value : valuesOf (numerator / denominator))
        {
            const long long scaled = value.units * denominator;
            const long long per = slice.ratio.actual * unitsPerQuarter;
            if (scaled % per != 0)
                break;
            written.emplace_back (value, scaled / per);
            total += scaled / per;
        }
        if (total == ticks)
            return written;
        written.clear();
    }
    written.emplace_back (valuesOf (std::max (numerator / denominator, 1LL)).front(), ticks);
    return written;
}

void sliceXml (Texts& out, const Slice& slice, int voice, int ticksPerQuarter)
{
    const std::string voiceXml = "<voice>" + std::to_string (voice) + "</voice>";
    const auto written = writtenValues (slice, ticksPerQuarter);
    long long at = slice.from;
    for (size_t v = 0; v < written.size(); ++v)
    {
        const auto& [value, ticks] = written[v];
        const bool first = v == 0, last = v + 1 == written.size();
        std::string tuplet = slice.startsTuplet && first ? "<tuplet type=\"start\" bracket=\"yes\"/>" : "";
        if (slice.endsTuplet && last)
            tuplet += "<tuplet type=\"stop\"/>";

        if (slice.tones.empty())
            out.push_back ({ "<note><rest/><duration>", ticks,
                             "</duration>" + voiceXml + typeXml (value, slice.ratio) +
                                 (tuplet.empty() ? "" : "<notations>" + tuplet + "</notations>") + "</note>\n" });

        for (size_t n = 0; n < slice.tones.size(); ++n)
        {
            const Tone& tone = *slice.tones[n];
            const bool tiedBefore = at > tone.from;
            const bool tiedAfter = at + ticks < tone.to;
            out.push_back (
                { std::string ("<note>") + (n > 0 ? "<chord/>" : "") + pitchXml (tone.written) + "<duration>", ticks,
                  std::string ("</duration>") + (tiedBefore ? "<tie type=\"stop\"/>" : "") +
                      (tiedAfter ? "<tie type=\"start\"/>" : "") + voiceXml + typeXml (value, slice.ratio) +
                      "<notations>" + (tiedBefore ? "<tied type=\"stop\"/>" : "") +
                      (tiedAfter ? "<tied type=\"start\"/>" : "") + (n == 0 ? tuplet : "") + "<technical><string>" +
                      std::to_string (tone.number) + "</string><fret>" + std::to_string (tone.fret) + "</fret>" +
                      (tone.finger >= 0 ? "<fingering>" + std::to_string (tone.finger) + "</fingering>"
                                        : std::string()) +
                      (tiedBefore ? "" : bendXml (tone.bend)) + "</technical></notations></note>\n" });
        }
        at += ticks;
    }
}

/** The tuplet a stretch of a bar needs so that every boundary in it falls on a written value:
    none when the boundaries lie on halves, quarters, ... of a quarter note. */
Ratio tupletOf (long long from, long long to, const std::vector<long long>& boundaries, int ticksPerQuarter)
{
    long long grid = to - from;
    for (const long long at : boundaries)
        if (at > from && at < to)
            grid = std::gcd (grid, at - from);

    // The grid as a fraction of a quarter note; the odd part of its denominator is the tuplet.
    long long actual = ticksPerQuarter / std::gcd (grid, (long long)ticksPerQuarter);
    while (actual % 2 == 0)
        actual /= 2;
    long long normal = 1;
    while (normal * 2 < actual)
        normal *= 2;
    return { actual, normal };
}

/** A voice's slices over the bar [from, to): split where its notes start and end, at the cuts,
    and where a quarter-note stretch of the bar that needs a tuplet begins and ends. */
std::vector<Slice> slicesOf (const std::vector<const Tone*>& tones, long long from, long long to,
                             const std::vector<long long>& cuts, int ticksPerQuarter)
{
    std::vector<long long> boundaries{ from, to };
    for (const long long at : cuts)
        if (at > from && at < to)
            boundaries.push_back (at);
    for (const Tone* tone : tones)
        for (const long long at : { tone->from, tone->to })
            if (at > from && at < to)
                boundaries.push_back (at);
    std::sort (boundaries.begin(), boundaries.end());
    boundaries.erase (std::unique (boundaries.begin(), boundaries.end()), boundaries.end());

    struct Stretch
    {
        long long from, to;
        Ratio ratio;
    };
    std::vector<Stretch> stretches;
    for (long long at = from; at < to; at += ticksPerQuarter)
    {
        const long long end = std::min (at + ticksPerQuarter, to);
        stretches.push_back ({ at, end, tupletOf (at, end, boundaries, ticksPerQuarter) });
    }
    for (const Stretch& stretch : stretches)
        if (stretch.ratio.isTuplet())
            boundaries.insert (boundaries.end(), { stretch.from, stretch.to });
    std::sort (boundaries.begin(), boundaries.end());
    boundaries.erase (std::unique (boundaries.begin(), boundaries.end()), boundaries.end());

    std::vector<Slice> slices;
    size_t stretch = 0;
    for (size_t b = 0; b + 1 < boundaries.size(); ++b)
    {
        Slice slice;
        slice.from = boundaries[b];
        slice.to = boundaries[b + 1];
        for (const Tone* tone : tones)
            if (tone->from <= slice.from && tone->to >= slice.to)
                slice.tones.push_back (tone);
        std::sort (slice.tones.begin(), slice.tones.end(),
                   [] (const Tone* a, const Tone* b) { return a->string < b->string; });

        while (stretches[stretch].to <= slice.from)
            ++stretch;
        slice.ratio = stretches[stretch].ratio;
        slice.startsTuplet = slice.ratio.isTuplet() && slice.from == stretches[stretch].from;
        slice.endsTuplet = slice.ratio.isTuplet() && slice.to == stretches[stretch].to;
        slices.push_back (std::move (slice));
    }
    return slices;
}

//==============================================================================
std::string tempoXml (double quartersPerMinute)
{
    const std::string value = decimal (quartersPerMinute, 3);
    return "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>" +
           value + "</per-minute></metronome></direction-type><sound tempo=\"" + value + "\"/></direction>\n";
}

std::string timeXml (const Meter& meter)
{
    return "<time><beats>" + std::to_string (meter.numerator) + "</beats><beat-type>" +
           std::to_string (meter.denominator) + "</beat-type></time>";
}

/** The key signature, with its mode when the part has a key; none written as C major's. */
std::string keyXml (const std::optional<PartKey>& key)
{
    if (!key)
        return "<key><fifths>0</fifths></key>";
    return "<key><fifths>" + std::to_string (key->key.fifths) + "</fifths><mode>" +
           (key->key.minor ? "minor" : "major") + "</mode></key>";
}

void firstAttributes (Texts& out, const Meter& meter, const Tuning& tuning, int capo, int ticksPerQuarter,
                      const std::optional<PartKey>& key)
{
    std::string tunings;
    for (size_t s = 0; s < tuning.size(); ++s)
        tunings += "<staff-tuning line=\"" + std::to_string (s + 1) + "\">" +
                   spelledXml (spelling (tuning[s], false), "tuning-") + "</staff-tuning>";
    // The divisions are the quarter note in divisions.
    out.push_back ({ "<attributes><divisions>", ticksPerQuarter,
                     "</divisions>" + keyXml (key) + timeXml (meter) +
                         "<clef><sign>TAB</sign><line>5</line></clef><staff-details><staff-lines>" +
                         std::to_string (tuning.size()) + "</staff-lines>" + tunings +
                         (capo > 0 ? "<capo>" + std::to_string (capo) + "</capo>" : std::string()) +
                         "</staff-details></attributes>\n" });
}

/** The tempo map on the tick grid; of several tempos on one tick the last holds. */
std::vector<std::pair<long long, double>> tempoTicks (const Timing& timing, int ticksPerQuarter)
{
    std::vector<std::pair<long long, double>> tempos;
    for (const Tempo& tempo : tempoMap (timing))
    {
        const long long tick = tickOf (tempo.beat, ticksPerQuarter);
        if (!tempos.empty() && tempos.back().first == tick)
            tempos.back().second = tempo.quartersPerMinute;
        else
            tempos.emplace_back (tick, tempo.quartersPerMinute);
    }
    return tempos;
}

class MeasureGrid final
{
public:
    /** At least one bar, and bars until one ends at or after `lastTick`, up to the most that are written. */
    MeasureGrid (const BarGrid& bars, long long lastTick, int ticksPerQuarter) : bars (bars)
    {
        starts.push_back (tickOf (bars.barStart (0), ticksPerQuarter));
        do
            starts.push_back (tickOf (bars.barStart (count() + 1), ticksPerQuarter));
        while (count() < mostMeasures && starts.back() < lastTick);
    }

    long long count() const { return (long long)starts.size() - 1; }
    long long start (long long m) const { return starts[(size_t)m]; }
    long long end (long long m) const { return starts[(size_t)m + 1]; }
    const BarGrid& bars;

private:
    std::vector<long long> starts;
};

/** The tones of each voice that sound in a bar, taken bar by bar in order. */
class VoiceCursor final
{
public:
    explicit VoiceCursor (const std::vector<Tone>& tones) : tones (tones) {}

    std::vector<const Tone*> within (long long from, long long to)
    {
        while (next < tones.size() && tones[next].from < to)
            active.push_back (&tones[next++]);
        active.erase (std::remove_if (active.begin(), active.end(), [from] (const Tone* t) { return t->to <= from; }),
                      active.end());
        return active;
    }

private:
    const std::vector<Tone>& tones;
    size_t next = 0;
    std::vector<const Tone*> active;
};

void partXml (Texts& out, const std::vector<std::vector<Tone>>& voices, const MeasureGrid& grid, const Timing& timing,
              const Tuning& tuning, int capo, int ticksPerQuarter, const std::optional<PartKey>& key)
{
    const auto tempos = tempoTicks (timing, ticksPerQuarter);
    size_t tempo = 0;
    std::vector<VoiceCursor> cursors (voices.begin(), voices.end());

    for (long long m = 0; m < grid.count(); ++m)
    {
        const long long from = grid.start (m), to = grid.end (m);
        out.push_back ({ "<measure number=\"" + std::to_string (m + 1) + "\">\n" });
        if (m == 0)
            firstAttributes (out, grid.bars.meterOf (0), tuning, capo, ticksPerQuarter, key);
        else if (const Meter& now = grid.bars.meterOf (m), &before = grid.bars.meterOf (m - 1);
                 now.numerator != before.numerator || now.denominator != before.denominator)
            out.push_back ({ "<attributes>" + timeXml (now) + "</attributes>\n" });

        // A tempo goes before the first voice's note or rest where it starts; that voice is split
        // there when nothing starts there, as readers put a tempo where a note or rest begins.
        std::vector<std::pair<long long, double>> changes;
        for (; tempo < tempos.size() && tempos[tempo].first < to; ++tempo)
            changes.push_back (tempos[tempo]);
        std::vector<long long> tempoStarts;
        for (const auto& change : changes)
            tempoStarts.push_back (change.first);

        for (size_t v = 0; v < voices.size() || v == 0; ++v)
        {
            const auto tones = v < voices.size() ? cursors[v].within (from, to) : std::vector<const Tone*>();
            if (v > 0 && tones.empty())
                continue;
            if (v > 0)
                out.push_back ({ "<backup><duration>", to - from, "</duration></backup>\n" });
            if (v == 0 && tones.empty() && changes.size() <= 1 && (changes.empty() || changes.front().first <= from))
            {
                for (const auto& change : changes)
                    out.push_back ({ tempoXml (change.second) });
                out.push_back (
                    { "<note><rest measure=\"yes\"/><duration>", to - from, "</duration><voice>1</voice></note>\n" });
                continue;
            }
            size_t nextChange = 0;
            for (const Slice& slice :
                 slicesOf (tones, from, to, v == 0 ? tempoStarts : std::vector<long long>(), ticksPerQuarter))
            {
                for (; v == 0 && nextChange < changes.size() && changes[nextChange].first <= slice.from; ++nextChange)
                    out.push_back ({ tempoXml (changes[nextChange].second) });
                sliceXml (out, slice, (int)v + 1, ticksPerQuarter);
            }
        }
        out.push_back ({ "</measure>\n" });
    }
}

std::string partName (const MidiPart& part)
{
    return part.name.empty() ? "Track " + std::to_string (part.track) + ", " + channelsText (part) : part.name;
}

/** The texts with every duration in divisions: the coarsest unit that still counts every
    duration of the document, and the quarter note, in whole numbers. */
std::string written (const Texts& texts)
{
    long long unit = 0;
    for (const Text& text : texts)
        if (text.ticks >= 0)
            unit = std::gcd (unit, text.ticks);
    unit = std::max (unit, 1LL);

    std::string xml;
    for (const Text& text : texts)
    {
        xml += text.before;
        if (text.ticks >= 0)
            xml += std::to_string (text.ticks / unit);
        xml += text.after;
    }
    return xml;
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

MusicXmlResult tabMusicXml (const std::vector<ArrangedPart>& parts, const Timing& timing, const Tuning& tuning,
                            const std::string& software, const Capo& capo, bool withFingers)
{
    // A score needs at least one part.
    if (parts.empty())
        return { {}, "no parts with notes to write" };
    if (timing.ticksPerQuarter <= 0)
        return { {}, "the music has no time division" };

    const BarGrid bars (timing.meters);

    // Every part has the same bars: as many as the longest part needs, and at least one.
    double lastBeat = 0.0;
    for (const auto& arranged : parts)
        for (const auto& note : arranged.part->notes)
            lastBeat = std::max ({ lastBeat, note.startBeat, note.endBeat });
    if (!(bars.barAt (lastBeat) < mostMeasures))
        return { {}, "the music is too long for MusicXML (more than " + std::to_string (mostMeasures) + " bars)" };

    const int ticksPerQuarter = writtenTicksPerQuarter (timing.ticksPerQuarter);
    // The staff is tuned to the open strings with the capo on it; frets and pitches are the capoed strings'.
    const Tuning sounding = capoed (tuning, capo.fret);
    std::vector<std::vector<std::vector<Tone>>> voices;
    long long lastTick = 1;
    for (const auto& arranged : parts)
    {
        voices.push_back (voicesOf (tonesOf (arranged, sounding, ticksPerQuarter, withFingers)));
        for (const auto& voice : voices.back())
            for (const Tone& tone : voice)
                lastTick = std::max (lastTick, tone.to);
    }
    const MeasureGrid grid (bars, lastTick, ticksPerQuarter);

    Texts texts;
    texts.push_back ({ "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                       "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                       "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
                       "<score-partwise version=\"4.0\">\n<identification><encoding><software>" +
                       xmlText (software) + "</software></encoding></identification>\n<part-list>\n" });
    // The instrument is not called just "Guitar": MuseScore puts a part of that name on its own guitar,
    // with its tuning and its octave, and re-frets every note for it.
    for (size_t p = 0; p < parts.size(); ++p)
    {
        const std::string id = "P" + std::to_string (p + 1);
        texts.push_back ({ "<score-part id=\"" + id + "\"><part-name>" + xmlText (partName (*parts[p].part)) +
                           "</part-name><score-instrument id=\"" + id +
                           "-I1\"><instrument-name>Guitar tablature</instrument-name>"
                           "</score-instrument></score-part>\n" });
    }
    texts.push_back ({ "</part-list>\n" });

    for (size_t p = 0; p < parts.size(); ++p)
    {
        texts.push_back ({ "<part id=\"P" + std::to_string (p + 1) + "\">\n" });
        partXml (texts, voices[p], grid, timing, tuning, capo.fret, ticksPerQuarter, parts[p].key);
        texts.push_back ({ "</part>\n" });
    }
    texts.push_back ({ "</score-partwise>\n" });
    return { written (texts), {} };
}

} // namespace fretlumen::tab
