#pragma once

// What the tab program reads from a MIDI file and hands to its writers: the
// parts with their notes on two clocks (seconds for the arranger, quarter
// notes for bars and note values), the meters, and each part's arrangement.
// Plain C++, no JUCE.

#include "core/Arranger.h"
#include "core/FingerNumbers.h"
#include "core/HostTime.h"
#include "core/Instruments.h"
#include "core/Scales.h"
#include "core/StringChannels.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fretlumen::tab
{

/** One note of a part: times in seconds (tempo map applied) and in quarter notes from the start. */
struct PartNote
{
    double start = 0.0;
    double end = 0.0;
    double startBeat = 0.0;
    double endBeat = 0.0;
    int pitch = 0;
    int string = -1; // in a part from string channels: the string index it was played on

    /** The channel's pitch bend while the note sounds: the bend at its start, then each change;
        empty when the note never leaves its pitch. Beats as startBeat's. */
    std::vector<strings::BendPoint> bend{};
};

/** The notes of one MIDI channel within one track, or of a MIDI guitar's string channels
    (one per string) from `channel` on. */
struct MidiPart
{
    int track = 1;   // 1-based, in file order
    int channel = 1; // 1-16; the first of them for string channels
    std::string name;
    std::vector<PartNote> notes;
    int shift = 0; // semitones the notes were moved from the file's pitches
    int strings = 0; // how many string channels the part joins; 0 for a single channel
    std::optional<Key> fileKey{}; // the first key signature of its track, else of the file; none when it has none
};

/** The parts with the string channels (one per string of so many) from `base` of each track
    joined into one part whose notes know their string, string by string (placing them on the
    strings orders them by start); the other channels' parts as they were. */
std::vector<MidiPart> joinStringChannels (const std::vector<MidiPart>& parts, int base, int strings = guitarStrings);

/** "channel 3", or "channels 1-6" for a part of string channels. */
std::string channelsText (const MidiPart& part);

/** A finite number as the documents write it: at most `places` decimals, without trailing
    zeros or a lone point, and never "-0". */
std::string decimal (double value, int places);

/** A time signature in force from `beat` (quarter notes from the start) on. */
struct Meter
{
    double beat = 0.0;
    int numerator = 4;
    int denominator = 4;

    /** Length of one bar in quarter notes. */
    double barLength() const { return fretlumen::barLength (numerator, denominator); }
};

/** MIDI's tempo where a file gives none. */
inline constexpr double defaultQuartersPerMinute = 120.0;

/** A tempo in force from `beat` (quarter notes from the start) on. */
struct Tempo
{
    double beat = 0.0;
    double quartersPerMinute = defaultQuartersPerMinute;
};

/** The clock of a score: where the bars fall, how fast it goes and how finely it is divided. */
struct Timing
{
    std::vector<Meter> meters; // ascending by beat; none: 4/4 throughout
    std::vector<Tempo> tempos; // ascending by beat; none: the default tempo throughout

    /** Every beat in the score is a whole multiple of one over this: the file's ticks per quarter note. */
    int ticksPerQuarter = 480;
};

/** The tempos in force, the first at the start: the default tempo until the timing's first. */
std::vector<Tempo> tempoMap (const Timing& timing);

struct Score
{
    int format = 1;
    int numTracks = 0;
    std::vector<MidiPart> parts;
    Timing timing;
};

/** Where a part's key comes from. */
enum class KeySource
{
    file,      // a key signature of the file
    estimated, // the part's own notes
    given      // the command line
};

/** "file", "estimated" or "given". */
const char* keySourceName (KeySource source);

struct PartKey
{
    Key key;
    KeySource source = KeySource::estimated;
};

/** The key a part's notes are spelt in: the given one, else the file's (moved with the part's
    shift), else estimated from the notes; none when the part has nothing to estimate from. */
std::optional<PartKey> partKey (const MidiPart& part, const std::optional<Key>& given = std::nullopt);

struct ArrangedPart
{
    const MidiPart* part = nullptr;
    Arrangement arrangement;
    std::optional<PartKey> key{}; // none: sharps, as without a key
};

/** How the part writes a note: in its key, or with sharps where it has none. */
Spelling spelt (const ArrangedPart& arranged, int pitch);

/** Which finger plays each column's shape, the hand staying where the column before put it while
    the shape lies under its fingers from there. */
std::vector<Fingers> columnFingers (const Arrangement& arrangement);

/** The part's notes as the arranger takes them. */
std::vector<TimedNote> timedNotes (const MidiPart& part);

/** Moves every note of the part by `semitones` and counts it in the part's shift. */
void shiftPart (MidiPart& part, int semitones);

/** The whole-octave shift, in semitones, that puts the most of the part's notes on the neck:
    the smallest such move, upwards when moving up or down by as much does as well. */
int octaveShiftOntoNeck (const MidiPart& part, const Tuning& tuning);

/** The name of a fingering on the command line and in the JSON document. */
const char* fingeringName (Fingering fingering);

/** The fingering of that name, if there is one. */
std::optional<Fingering> fingeringNamed (const std::string& name);

/** Arranges each part on its own; a part of string channels keeps every note where it was
    played. The parts have no key: their names use sharps. */
std::vector<ArrangedPart> arrangeParts (const std::vector<MidiPart>& parts, const Tuning& tuning,
                                        Fingering fingering = Fingering::natural);

/** Gives each arranged part its partKey (the given key, the file's or its estimate) and spells
    its chord names in it. */
void spellInKeys (std::vector<ArrangedPart>& arranged, const std::optional<Key>& given = std::nullopt);

/** The capo the documents are written for, and whether --capo auto chose it (they say so). */
struct Capo
{
    int fret = 0;
    bool automatic = false;
};

/** The frets counted as being played in the open position: open strings and the first
    frets, where the hand covers a span from the nut (or the capo). */
inline constexpr int openPositionFrets = maxSpan;

/** A capo and the parts as arrangeParts arranges them on the open strings with it on. */
struct CapoArrangement
{
    int fret = 0;
    std::vector<ArrangedPart> arranged;
};

/** The capo (0 to maxCapo) at which the parts, arranged with the fingering, drop the fewest
    notes and, of those, play the most notes in the open position; the lowest such capo, with
    the parts arranged there. */
CapoArrangement arrangeForOpenPosition (const std::vector<MidiPart>& parts, const Tuning& tuning, Fingering fingering);

//==============================================================================
/** Bars from the meters: each meter starts a new bar where it takes effect; 4/4 until the first. */
class BarGrid final
{
public:
    explicit BarGrid (const std::vector<Meter>& meters);

    /** 0-based bar that holds the beat; beats before the start fall in bar 0. */
    long long barAt (double beat) const;

    double barStart (long long bar) const;

    /** The meter in force in the bar. */
    const Meter& meterOf (long long bar) const;

    /** Length of the bar in quarter notes: shorter than its meter when the next meter cuts it. */
    double barLength (long long bar) const;

    /** A meter and the first bar it holds; its beat is where that bar starts. */
    struct Section
    {
        Meter meter;
        long long firstBar = 0; // 0-based
    };

    /** The meters in force, ascending, the first at the start. */
    const std::vector<Section>& meterSections() const { return sections; }

private:
    const Section& sectionOf (long long bar) const;

    std::vector<Section> sections;
};

/** Where the column's onset lies in quarter notes: where the first note it starts begins (see
    Score.cpp for a column that starts none). */
double onsetBeat (const Column& column, const MidiPart& part);

/** The bends of a part's notes played on strings, by the column that strikes them: only a
    MIDI guitar's string channels tell which note a channel's pitch bend moves. */
class StruckBends final
{
public:
    explicit StruckBends (const MidiPart& part);

    /** The curve of the note the column strikes on that string (index as in Tuning); null when
        it does not bend, or the column holds the note from before. */
    const std::vector<strings::BendPoint>* curve (const Column& column, size_t string) const;

    /** curve() as tab writes it (strings::bendTurns), empty when it does not bend. */
    std::vector<int> turns (const Column& column, size_t string) const;

    /** Some note of the part bends. */
    bool any() const { return bends; }

private:
    const MidiPart& part;
    bool bends = false;
};

/** The notes a column strikes: the placed notes starting there, or every placed note of a
    re-fretted column. Indexed by string; -1 where the column strikes nothing. */
Shape::Frets struckFrets (const Column& column, const Tuning& tuning);

} // namespace fretlumen::tab
