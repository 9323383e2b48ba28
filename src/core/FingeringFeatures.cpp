#include "core/FingeringFeatures.h"

#include "core/Instruments.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace fretlumen
{

namespace
{
// Notes that ring this long or longer ring on: a beat at 150 beats a minute.
constexpr double ringingSeconds = 0.4;
constexpr int firstPositionTop = 4; // a hand from this fret up has left the first position
constexpr int highUp = 8;           // and from this one it is high up the neck

// The time there is for a shift: under this a run goes on in position; from the second on there
// is time to move, as after a long note or a rest.
constexpr double fastSeconds = 0.15;
constexpr double slowSeconds = 0.35;

// The music around a column: so many columns either side, within so many seconds.
constexpr size_t musicAround = 16;
constexpr double musicAroundSeconds = 2.0;

// A riff's root and key: read over a bar or two, so that every note of a riff repeated in it
// sees the same root and key, and is fingered alike.
constexpr size_t riffAround = 32;
constexpr double riffAroundSeconds = 8.0;

constexpr int pedalStrikes = 3;        // the open lowest string struck so often around a column is a pedal
constexpr int openStringsAtTheNut = 3; // music around that sounds so many open strings lives at the nut
// A fifth with its octave left ringing so long is an open chord let ring, not a power chord.
constexpr double powerChordRingsUnder = 2.0;
constexpr int openChordTop = 3; // an open chord's fretted notes lie in the first three frets
constexpr int chordNotes = 3;   // so many notes struck together or more make a chord

// Heights on the neck are counted in octaves: twelve frets.
constexpr double octaveOfFrets = semitonesPerOctave;

// A note tapped over a line lies more than this above the notes either side of it: well beyond the
// hand's reach on one string, even stretched a fret.
constexpr int tapLeap = fingersSpan + 2;

// A line that leaps at least this often, of its steps from note to note, is a line of leaps.
constexpr double mostlyLeaps = 0.5;

// Notes this dense are fast music: sixteenths at 150 beats a minute.
constexpr double denseNotesPerSecond = 10.0;

/** What the features read off one column, before any voicing. */
struct ColumnInfo
{
    double timeForShift = std::numeric_limits<double>::infinity();
    int struckCount = 0;
    int neededHand = 1;        // the lowest hand that reaches the highest note around this column
    double openNotes = 0;      // the share of the notes around that open strings sound
    double lines = 0;          // the share of the columns around that strike one note
    double powerChords = 0;    // the share of the columns around that strike a fifth with octaves
    double chords = 0;         // the share of the columns around that strike three notes or more
    double pairs = 0;          // the share of the columns around that strike two notes, not a power chord
    double held = 0;           // the share of the columns around struck over notes held from before
    double fast = 0;           // how densely the notes come around, 1 from ten a second
    int bassFret = -1;         // where the lowest string plays a note around that only it has
    bool bass = false;         // the strings are a bass's (playsAsBass)
    int rootFret = -1;         // a bass: where the lowest string frets the lowest note around
    bool openRoot = false;     // a bass: the lowest note around is an open string's
    double openKey = 0;        // a bass: the share of the riff's notes named as an open string is, any octave
    int holdingHand = -1;      // the lowest hand that reaches every note around, where one does
    int pedal = -1;            // the lowest note around where it returns, as a pedal or a bass does
    double lowPedal = 0;       // the share of the notes around that the open lowest string sounds, if a pedal
    bool riffOpenRoot = false; // a guitar: the riff's lowest note is named as an open string is
    double riffOpenKey = 0;    // a guitar: the share of the riff's notes named as an open string is, any octave
    // A guitar: the lowest hand that reaches the riff's highest note, where the riff does not go
    // down to the open low E.
    int phraseHand = 1;
    // The share of the steps around that leap wider than the hand, where every note around lies at or
    // above the open top string: a line played along that string.
    double topLeaps = 0;
    int openStrings = 0; // a guitar: how many of the open strings the music around sounds
    // The share of the notes around that are tapped or pulled off to, where every note around lies at
    // or above the open top string: a tapped line along that string.
    double topTaps = 0;
    // The hand's move into the column is into or out of a tapped note, among notes all at or above the
    // open top string: the picking hand taps it, and the fretting hand stays where it is.
    bool byATap = false;
};

/** The hand the features see: a bassist's hand not yet placed rests in the first position, so
    that the open strings at the start of a part are weighed as they are later in it. */
int handSeen (const ColumnInfo& column, int hand)
{
    return column.bass && hand == handUnplaced ? 1 : hand;
}

/** What the features read off one voicing of a column. */
struct VoicingInfo
{
    std::array<int, maxStrings> struckFrets{}; // fretted struck notes' frets
    int fretted = 0;                           // how many of them
    int openShort = 0;                         // struck open strings whose note could be fretted, short notes
    int openLong = 0;                          // the same, notes that ring on
    int skipped = 0;                           // unstruck strings between struck ones
    int rootString = -1;                       // how many strings lie below the lowest note's, two or more sounding
    int bassStrings = 1;                       // the count of the strings at and below the low E
    int span = 0;                              // highest minus lowest fretted fret
    double fretSum = 0;                        // the struck notes' frets
    double stringHeight = 0;                   // the struck notes' strings, 0 the lowest to 1 the highest
    int notLowest = 0;                         // struck notes played higher up than the lowest fret that has them
    int twoDown = 0;                           // of them, those with a lower fret on two strings
    int threeDown = 0;                         // and on three or more
    int aboveAFret = 0;                        // struck notes played higher up than another fret that has them
    int fingersShared = 0;                     // fretted notes that share a finger laid across strings at one fret
    bool openChord = false; // three notes or more with open strings, fretted in the first three frets
    int onTop = 0;          // struck notes on the top string
    int lowestOpen = std::numeric_limits<int>::max(); // the lowest open string struck by choice
    int openInside = 0;                               // open strings struck by choice between fretted ones
    bool lowestOpenRings = false;                     // and it rings on
};

/** One step of the lattice as the features see it. */
struct Spot
{
    const ColumnInfo& column;
    const VoicingInfo& voicing;
    int hand = handUnplaced;
    int from = handUnplaced; // for a shift: where the hand was
};

using FeatureFunction = double (*) (const Spot&);

struct Feature
{
    FeatureInfo info;
    FeatureFunction value;
};

bool placed (int hand)
{
    return hand != handUnplaced;
}

/** The hand's position, a hand not yet placed counting as the first. */
int handOrFirst (const Spot& s)
{
    return placed (s.hand) ? s.hand : 1;
}

// The features. Each is one entry of `features` below; its kind says what it may look at.
double handHeight (const Spot& s)
{
    return s.hand / octaveOfFrets;
}

double opens (const Spot& s)
{
    return s.voicing.openShort + s.voicing.openLong;
}

// A bassist's open strings, weighed by the hand's height and the note's length alone.
template <int lowest, int highest> double bassOpenWithHandBetween (const Spot& s)
{
    const int hand = handOrFirst (s);
    return s.column.bass && hand >= lowest && hand <= highest ? opens (s) : 0.0;
}

double bassOpenShort (const Spot& s)
{
    return s.column.bass ? s.voicing.openShort : 0.0;
}

double bassOpenRinging (const Spot& s)
{
    return s.column.bass ? s.voicing.openLong : 0.0;
}

bool leftTheFirstPosition (const Spot& s)
{
    return placed (s.hand) && s.hand >= firstPositionTop;
}

// A guitarist's open string costs nothing beside a hand in the first position. Up the neck it is
// far from the hand, unless it sounds under the hand's music as a pedal or a bass.
bool upTheNeck (const Spot& s)
{
    return !s.column.bass && leftTheFirstPosition (s);
}

bool openPedal (const Spot& s)
{
    return upTheNeck (s) && s.voicing.lowestOpen == s.column.pedal;
}

template <int lowest, int highest> double openAwayFromTheHand (const Spot& s)
{
    if (!upTheNeck (s) || s.hand < lowest || s.hand > highest)
        return 0.0;
    return opens (s) - (openPedal (s) ? 1.0 : 0.0);
}

double openRingingAway (const Spot& s)
{
    if (!upTheNeck (s))
        return 0.0;
    return s.voicing.openLong - (openPedal (s) && s.voicing.lowestOpenRings ? 1.0 : 0.0);
}

double openInsideAShape (const Spot& s)
{
    return upTheNeck (s) ? s.voicing.openInside : 0.0;
}

double stringsSkipped (const Spot& s)
{
    return s.column.struckCount >= chordNotes ? s.voicing.skipped : 0.0;
}

// Two notes struck on a guitar are a melody's pair, or one over a bass, not a chord that wants its
// root on the bass strings.
double rootAboveTheBassStrings (const Spot& s)
{
    return !s.column.bass && s.column.struckCount < chordNotes
               ? 0.0
               : std::max (0, s.voicing.rootString - s.voicing.bassStrings);
}

// An extended range's added strings lie under the low E and root a chord as it does.
double rootOnTheLowestString (const Spot& s)
{
    return s.voicing.rootString >= 0 && s.voicing.rootString < s.voicing.bassStrings ? 1.0 : 0.0;
}

template <int span> double spanOf (const Spot& s)
{
    return s.voicing.span == span ? 1.0 : 0.0;
}

double fretHeight (const Spot& s)
{
    return s.voicing.fretSum / octaveOfFrets;
}

double fingersInAChord (const Spot& s)
{
    return s.column.struckCount >= 2 ? s.voicing.fretted : 0.0;
}

template <int above> double notesAboveTheHand (const Spot& s)
{
    double count = 0;
    for (int k = 0; k < s.voicing.fretted; ++k)
        count += s.voicing.struckFrets[(size_t)k] - s.hand == above ? 1.0 : 0.0;
    return count;
}

template <int fewest, int most> double handAboveTheMusic (const Spot& s)
{
    const int above = s.hand - s.column.neededHand;
    return placed (s.hand) && above >= fewest && above <= most ? 1.0 : 0.0;
}

template <int fewest, int most> double openMusicWithHandBetween (const Spot& s)
{
    const int hand = handOrFirst (s);
    return hand >= fewest && hand <= most ? s.column.openNotes : 0.0;
}

template <int nearest, int farthest> double handFromTheBass (const Spot& s)
{
    if (s.column.bassFret < 0 || !placed (s.hand))
        return 0.0;
    const int frets = std::abs (s.hand - std::max (1, s.column.bassFret - 1));
    return frets >= nearest && frets <= farthest ? 1.0 : 0.0;
}

/** The hand's height in octaves of frets, weighed by the share of the music around that has
    one texture. */
double handAmid (const Spot& s, double share)
{
    return placed (s.hand) ? s.hand / octaveOfFrets * share : 0.0;
}

double handInALine (const Spot& s)
{
    return handAmid (s, s.column.lines);
}

double openInALine (const Spot& s)
{
    return opens (s) * s.column.lines;
}

double handAmongPowerChords (const Spot& s)
{
    return handAmid (s, s.column.powerChords);
}

double openAmongPowerChords (const Spot& s)
{
    return opens (s) * s.column.powerChords;
}

double handAmongChords (const Spot& s)
{
    return handAmid (s, s.column.chords);
}

double handAmongPairs (const Spot& s)
{
    return handAmid (s, s.column.pairs);
}

double bassOpenInPairs (const Spot& s)
{
    return s.column.bass ? opens (s) * s.column.pairs : 0.0;
}

double handOverHeldNotes (const Spot& s)
{
    return handAmid (s, s.column.held);
}

// A bassist keeps fast lines low on the neck; a guitarist plays a fast run anywhere on it, so on a
// guitar the pace says nothing of where the hand sits.
double bassHandInFastMusic (const Spot& s)
{
    return s.column.bass ? handAmid (s, s.column.fast) : 0.0;
}

double bassOpenInFastMusic (const Spot& s)
{
    return s.column.bass ? opens (s) * s.column.fast : 0.0;
}

// On a guitar a note's open string is weighed by where the hand is, by the open-string features; a
// bassist's open strings count here too.
double notAtTheLowestFret (const Spot& s)
{
    return s.column.bass ? s.voicing.notLowest : s.voicing.aboveAFret;
}

// A guitarist's choice of string and position; a bassist's is weighed by the riff's root instead.
double twoStringsDown (const Spot& s)
{
    return s.column.bass ? 0.0 : s.voicing.twoDown;
}

double threeStringsDown (const Spot& s)
{
    return s.column.bass ? 0.0 : s.voicing.threeDown;
}

template <int fewest, int most> double aboveTheHoldingPosition (const Spot& s)
{
    const int above = s.hand - s.column.holdingHand;
    return !s.column.bass && placed (s.hand) && s.column.holdingHand > 0 && above >= fewest && above <= most ? 1.0
                                                                                                             : 0.0;
}

double chordUpTheNeck (const Spot& s)
{
    return s.column.struckCount >= chordNotes ? std::max (0, s.hand - 4) / 4.0 : 0.0;
}

/** How much time there is for a shift: 0 within a fast run, 1 a moment, 2 after a long note or a rest. */
int timeClassOf (double seconds)
{
    return seconds < fastSeconds ? 0 : seconds < slowSeconds ? 1 : 2;
}

template <int nearest, int farthest, int timeClass> double shiftOf (const Spot& s)
{
    if (!placed (s.from) || !placed (s.hand) || s.column.byATap)
        return 0.0;
    const int frets = std::abs (s.hand - s.from);
    return frets >= nearest && frets <= farthest && timeClassOf (s.column.timeForShift) == timeClass ? 1.0 : 0.0;
}

// A bassist's features: nothing on other instruments, whose table does not weigh them.
template <int nearest, int farthest> double handFromTheRoot (const Spot& s)
{
    if (!s.column.bass || s.column.rootFret < 0)
        return 0.0;
    const int frets = std::abs (handOrFirst (s) - s.column.rootFret);
    return frets >= nearest && frets <= farthest ? 1.0 : 0.0;
}

// A riff rooted on an open string, read over its bar or two (a bass's on the open string itself, a
// guitar's on a note an open string names): whether the hand stays home in the first position, and
// the open strings sound.
template <bool ColumnInfo::*openRoot> double handUpOverAnOpenRoot (const Spot& s)
{
    return s.column.*openRoot && leftTheFirstPosition (s) ? 1.0 : 0.0;
}

template <bool ColumnInfo::*openRoot> double openOverAnOpenRoot (const Spot& s)
{
    return s.column.*openRoot ? opens (s) : 0.0;
}

// A riff in a key of the open strings, whose notes they sound in any octave.
template <double ColumnInfo::*openKey> double openInAnOpenKey (const Spot& s)
{
    return opens (s) * s.column.*openKey;
}

template <double ColumnInfo::*openKey> double handUpInAnOpenKey (const Spot& s)
{
    return leftTheFirstPosition (s) ? s.column.*openKey : 0.0;
}

// A bassist keeps to the thick strings, whose tone carries a line.
double stringHeight (const Spot& s)
{
    return s.column.bass ? s.voicing.stringHeight : 0.0;
}

double openChord (const Spot& s)
{
    return s.voicing.openChord ? 1.0 : 0.0;
}

double fingersShared (const Spot& s)
{
    return s.voicing.fingersShared;
}

// A riff over the open low string, struck again and again under it: a guitarist frets the riff's
// notes and two-note power chords on the thick strings in one position, often up the neck. Fuller
// chords over it are the chords' own.
double handOverALowPedal (const Spot& s)
{
    return s.column.bass || s.column.struckCount > 2 ? 0.0 : handAmid (s, s.column.lowPedal);
}

// A lead high up, a line of single notes not over held ones nor down to the open low E: a guitarist
// keeps the hand near where the phrase's top notes lie and plays its lower notes on the thicker strings
// there, rather than dropping down the neck for them.
double belowThePhrase (const Spot& s)
{
    if (s.column.bass || !placed (s.hand) || s.column.phraseHand < highUp)
        return 0.0;
    return std::max (0, s.column.phraseHand - s.hand - fingersSpan) / octaveOfFrets * s.column.lines *
           (1.0 - s.column.held);
}

// A line leaping wider than the hand among notes the top string has, at least as often as it steps,
// as in tapping or a melody over the open top string: a guitarist plays it along that one string.
double alongTheTopString (const Spot& s)
{
    return s.column.bass || s.column.topLeaps < mostlyLeaps ? 0.0 : s.voicing.onTop * s.column.topLeaps;
}

// Music around that sounds three open strings or more, as an arpeggio over the open bass strings
// does: a piece that lives at the nut, where a move up the neck for a bar is not worth it.
double handUpAmidOpenStrings (const Spot& s)
{
    return upTheNeck (s) && s.column.openStrings >= openStringsAtTheNut ? 1.0 : 0.0;
}

// A line of notes tapped high above the fretted ones and pulled off to them, among notes all at or
// above the open top string: a guitarist taps it along that one string.
double tappedAlongTheTopString (const Spot& s)
{
    return s.column.bass ? 0.0 : s.voicing.onTop * s.column.topTaps;
}

double shiftByATap (const Spot& s)
{
    return s.column.byATap && placed (s.from) && placed (s.hand) && s.from != s.hand ? 1.0 : 0.0;
}

double one (const Spot&)
{
    return 1.0;
}

using K = FeatureKind;
constexpr bool cost = true; // a weight that never falls below zero: something a player avoids
constexpr bool either = false;

// clang-format off
constexpr Feature features[]{
    { { "handHeight", K::placed, either, "how far up the neck the hand sits, in octaves of frets" }, handHeight },
    { { "openAwayMidNeck", K::placed, either, "an open string struck where it could be fretted, the hand at frets 4 to 7, not a pedal under its notes" }, openAwayFromTheHand<4, 7> },
    { { "openAwayHighUp", K::placed, either, "the same with the hand from the eighth fret" }, openAwayFromTheHand<8, highestFret> },
    { { "openRingingAway", K::placed, either, "an open string struck by choice and left ringing, the hand up the neck, not a pedal under its notes" }, openRingingAway },
    { { "openInsideAShape", K::placed, either, "an open string struck by choice between fretted strings, the hand up the neck" }, openInsideAShape },
    { { "bassOpenNearTheNut", K::placed, either, "a bass: an open string struck where it could be fretted, the hand in the first three frets" }, bassOpenWithHandBetween<0, 3> },
    { { "bassOpenMidNeck", K::placed, either, "a bass: the same with the hand at frets 4 to 7" }, bassOpenWithHandBetween<4, 7> },
    { { "bassOpenHighUp", K::placed, either, "a bass: the same with the hand from the eighth fret" }, bassOpenWithHandBetween<8, highestFret> },
    { { "bassOpenShort", K::voicing, either, "a bass: an open string struck for a short note where it could be fretted" }, bassOpenShort },
    { { "bassOpenRinging", K::voicing, either, "a bass: an open string struck where it could be fretted, the note ringing on" }, bassOpenRinging },
    { { "pinkyFret", K::placed, cost, "a note under the little finger, three frets above the index" }, notesAboveTheHand<3> },
    { { "stretchFret", K::placed, cost, "a note four frets above the index finger: a stretch" }, notesAboveTheHand<4> },
    { { "stringsSkipped", K::voicing, cost, "an unstruck string inside a strum of three or more notes: it has to be damped" }, stringsSkipped },
    { { "rootAbove", K::voicing, cost, "each string the chord's lowest note lies above the bass strings (the low E and A); on a guitar, three notes struck or more" }, rootAboveTheBassStrings },
    { { "rootOnLowE", K::voicing, either, "the chord's lowest note on the low E, or on a string an extended range adds below it" }, rootOnTheLowestString },
    { { "span3", K::voicing, either, "a chord over four frets, one finger a fret" }, spanOf<3> },
    { { "span4", K::voicing, cost, "a chord over five frets: a stretch" }, spanOf<4> },
    { { "fretHeight", K::voicing, either, "how far up the neck the struck notes lie, in octaves of frets" }, fretHeight },
    { { "fingersInChord", K::voicing, cost, "each fretted note of a chord: a finger it needs" }, fingersInAChord },
    { { "aboveTheMusic1to2", K::placed, cost, "the hand one or two frets above where the music around it needs it" }, handAboveTheMusic<1, 2> },
    { { "aboveTheMusic3to4", K::placed, cost, "the hand three or four frets above where the music around it needs it" }, handAboveTheMusic<3, 4> },
    { { "aboveTheMusic5to7", K::placed, cost, "the hand five to seven frets above where the music around it needs it" }, handAboveTheMusic<5, 7> },
    { { "aboveTheMusic8up", K::placed, cost, "the hand eight frets or more above where the music around it needs it" }, handAboveTheMusic<8, highestFret> },
    { { "openKeyInFirst", K::placed, either, "music around that open strings sound, the hand in the first three frets" }, openMusicWithHandBetween<1, 3> },
    { { "openKeyMidNeck", K::placed, either, "music around that open strings sound, the hand at frets 4 to 7" }, openMusicWithHandBetween<4, 7> },
    { { "openKeyHighUp", K::placed, either, "music around that open strings sound, the hand from the eighth fret" }, openMusicWithHandBetween<8, highestFret> },
    { { "bassFar3to5", K::placed, cost, "the hand three to five frets from a low note around that only the lowest string has" }, handFromTheBass<3, 5> },
    { { "bassFar6up", K::placed, cost, "the hand six frets or more from a low note around that only the lowest string has" }, handFromTheBass<6, highestFret> },
    { { "handInALine", K::placed, either, "how far up the hand sits where the music around is a line of single notes" }, handInALine },
    { { "openInALine", K::placed, either, "an open string struck by choice where the music around is a line" }, openInALine },
    { { "handInPowerChords", K::placed, either, "how far up the hand sits where the music around is power chords" }, handAmongPowerChords },
    { { "openInPowerChords", K::placed, either, "an open string struck by choice where the music around is power chords" }, openAmongPowerChords },
    { { "handInChords", K::placed, either, "how far up the hand sits where the music around is chords of three notes or more" }, handAmongChords },
    { { "handInPairs", K::placed, either, "how far up the hand sits where the music around is two notes at a time, as a bass under a melody" }, handAmongPairs },
    { { "bassOpenInPairs", K::placed, either, "a bass: an open string struck by choice where the music around is two notes at a time" }, bassOpenInPairs },
    { { "handOverHeld", K::placed, either, "how far up the hand sits where notes around are struck over held ones, as in fingerpicking" }, handOverHeldNotes },
    { { "bassHandInFastMusic", K::placed, either, "a bass: how far up the hand sits where the notes around come fast" }, bassHandInFastMusic },
    { { "bassOpenInFastMusic", K::placed, either, "a bass: an open string struck by choice where the notes around come fast" }, bassOpenInFastMusic },
    { { "notLowestFret", K::voicing, either, "a note played higher up the neck than a lower fret that has it (on a guitar an open string that has it is weighed by where the hand is)" }, notAtTheLowestFret },
    { { "twoStringsDown", K::voicing, either, "a note played two strings below the one that has it lowest, some ten frets up" }, twoStringsDown },
    { { "threeStringsDown", K::voicing, either, "a note played three strings or more below the one that has it lowest" }, threeStringsDown },
    { { "aboveTheHolding1to2", K::placed, either, "the hand one or two frets above the lowest position that reaches every note around" }, aboveTheHoldingPosition<1, 2> },
    { { "aboveTheHolding3to5", K::placed, either, "the hand three to five frets above it" }, aboveTheHoldingPosition<3, 5> },
    { { "aboveTheHolding6up", K::placed, either, "the hand six frets or more above it" }, aboveTheHoldingPosition<6, highestFret> },
    { { "chordUpTheNeck", K::placed, either, "a chord of three or more notes played above the fourth fret" }, chordUpTheNeck },
    { { "shift1Fast", K::shift, cost, "a shift of one fret within a fast run" }, shiftOf<1, 1, 0> },
    { { "shift1", K::shift, cost, "a shift of one fret with a moment for it" }, shiftOf<1, 1, 1> },
    { { "shift1Slow", K::shift, cost, "a shift of one fret after a long note or a rest" }, shiftOf<1, 1, 2> },
    { { "shift2Fast", K::shift, cost, "a shift of two frets within a fast run" }, shiftOf<2, 2, 0> },
    { { "shift2", K::shift, cost, "a shift of two frets with a moment for it" }, shiftOf<2, 2, 1> },
    { { "shift2Slow", K::shift, cost, "a shift of two frets after a long note or a rest" }, shiftOf<2, 2, 2> },
    { { "shift3to4Fast", K::shift, cost, "a shift of three or four frets within a fast run" }, shiftOf<3, 4, 0> },
    { { "shift3to4", K::shift, cost, "a shift of three or four frets with a moment for it" }, shiftOf<3, 4, 1> },
    { { "shift3to4Slow", K::shift, cost, "a shift of three or four frets after a long note or a rest" }, shiftOf<3, 4, 2> },
    { { "shift5to7Fast", K::shift, cost, "a jump of five to seven frets within a fast run" }, shiftOf<5, 7, 0> },
    { { "shift5to7", K::shift, cost, "a jump of five to seven frets with a moment for it" }, shiftOf<5, 7, 1> },
    { { "shift5to7Slow", K::shift, cost, "a jump of five to seven frets after a long note or a rest" }, shiftOf<5, 7, 2> },
    { { "shift8upFast", K::shift, cost, "a jump of eight frets or more within a fast run" }, shiftOf<8, highestFret, 0> },
    { { "shift8up", K::shift, cost, "a jump of eight frets or more with a moment for it" }, shiftOf<8, highestFret, 1> },
    { { "shift8upSlow", K::shift, cost, "a jump of eight frets or more after a long note or a rest" }, shiftOf<8, highestFret, 2> },
    { { "bassRootAway1to2", K::placed, either, "a bass: the hand one or two frets from where the lowest string frets the riff's lowest note" }, handFromTheRoot<1, 2> },
    { { "bassRootAway3to5", K::placed, either, "a bass: the hand three to five frets from it" }, handFromTheRoot<3, 5> },
    { { "bassRootAway6up", K::placed, either, "a bass: the hand six frets or more from it" }, handFromTheRoot<6, highestFret> },
    { { "bassOpenRootHandUp", K::placed, either, "a bass: the hand above the first position where the riff's lowest note is an open string" }, handUpOverAnOpenRoot<&ColumnInfo::openRoot> },
    { { "bassOpenRootOpen", K::placed, either, "a bass: an open string struck by choice where the riff's lowest note is an open string" }, openOverAnOpenRoot<&ColumnInfo::openRoot> },
    { { "bassOpenKeyOpen", K::placed, either, "a bass: an open string struck by choice where the riff's notes are named as open strings are" }, openInAnOpenKey<&ColumnInfo::openKey> },
    { { "bassOpenKeyHandUp", K::placed, either, "a bass: the hand above the first position where the riff's notes are named as open strings are" }, handUpInAnOpenKey<&ColumnInfo::openKey> },
    { { "bassStringHeight", K::voicing, either, "a bass: how far up the strings the struck notes lie, 0 the lowest to 1 the highest" }, stringHeight },
    { { "openChord", K::voicing, either, "an open chord: three notes or more ringing with open strings, fretted in the first three frets" }, openChord },
    { { "fingersShared", K::voicing, either, "a fretted note that shares a finger laid across neighbouring strings at one fret" }, fingersShared },
    { { "handOverALowPedal", K::placed, either, "how far up the hand sits for a riff's single notes and pairs over the open low string struck again and again" }, handOverALowPedal },
    { { "riffOpenRootHandUp", K::placed, either, "the hand above the first position where the riff's lowest note is named as an open string is" }, handUpOverAnOpenRoot<&ColumnInfo::riffOpenRoot> },
    { { "riffOpenRootOpen", K::placed, either, "an open string struck by choice where the riff's lowest note is named as an open string is" }, openOverAnOpenRoot<&ColumnInfo::riffOpenRoot> },
    { { "riffOpenKeyOpen", K::placed, either, "an open string struck by choice where the riff's notes are named as open strings are" }, openInAnOpenKey<&ColumnInfo::riffOpenKey> },
    { { "riffOpenKeyHandUp", K::placed, either, "the hand above the first position where the riff's notes are named as open strings are" }, handUpInAnOpenKey<&ColumnInfo::riffOpenKey> },
    { { "belowThePhrase", K::placed, either, "a lead high up: how far the hand sits below where the riff's top notes lie, in a line not over held notes and not down to the open low E" }, belowThePhrase },
    { { "alongTheTopString", K::voicing, either, "a note on the top string where the line around leaps wider than the hand, at least every other step, among notes all at or above the open top string" }, alongTheTopString },
    { { "handUpAmidOpenStrings", K::placed, either, "the hand up the neck where the music around sounds three open strings or more, as a piece at the nut does" }, handUpAmidOpenStrings },
    { { "tappedAlongTheTopString", K::voicing, either, "a note on the top string where notes around are tapped high above the line and pulled off to it, among notes all at or above the open top string" }, tappedAlongTheTopString },
    { { "shiftByATap", K::shift, cost, "the hand's move into or out of a tapped note, one struck fast far above the notes either side of it" }, shiftByATap },
    { { "formChanged", K::form, cost, "a chord repeated or moved as a whole that changes its form" }, one },
};
// clang-format on
static_assert (sizeof (features) / sizeof (features[0]) == featureCount);

std::array<FeatureInfo, featureCount> makeInfos()
{
    std::array<FeatureInfo, featureCount> infos{};
    for (size_t f = 0; f < featureCount; ++f)
        infos[f] = features[f].info;
    return infos;
}

/** The feature indices of one kind. */
std::vector<size_t> ofKind (FeatureKind kind)
{
    std::vector<size_t> indices;
    for (size_t f = 0; f < featureCount; ++f)
        if (features[f].info.kind == kind)
            indices.push_back (f);
    return indices;
}

const std::vector<size_t>& kindIndices (FeatureKind kind)
{
    static const std::vector<size_t> byKind[]{ ofKind (K::voicing), ofKind (K::placed), ofKind (K::shift),
                                               ofKind (K::form) };
    return byKind[(size_t)kind];
}

bool frettableElsewhere (int note, int openString, const Tuning& tuning)
{
    for (size_t s = 0; s < tuning.size(); ++s)
        if ((int)s != openString && fretOf (note, tuning[s]) >= 1)
            return true;
    return false;
}

/** How many notes sound in the column, struck or held. */
size_t soundingCount (const FingeringColumn& column)
{
    size_t count = 0;
    for (const int fret : column.voicings->front().frets)
        count += fret >= 0 ? 1 : 0;
    return count;
}

/** The lowest hand whose little finger reaches the note on the top string. */
int handReaching (int note, int topString)
{
    return std::max (1, note - topString - fingersSpan);
}

/** A root, the fifth above it and perhaps the octave: the rock guitarist's chord. */
bool isPowerChord (const std::vector<int>& notes)
{
    if (notes.size() < 2 || notes.size() > 3)
        return false;
    return notes[1] - notes[0] == semitonesPerFifth && (notes.size() == 2 || notes[2] - notes[0] == semitonesPerOctave);
}

/** How many strings are tuned below the string (those in unison with it count when they lie on
    the thumb's side of it): its index on a tuning that rises string by string, and the truth on a
    re-entrant one, whose thumb's-side string is not its lowest. */
int pitchRank (int string, const Tuning& tuning)
{
    int rank = 0;
    for (int s = 0; s < (int)tuning.size(); ++s)
        rank +=
            tuning[(size_t)s] < tuning[(size_t)string] || (tuning[(size_t)s] == tuning[(size_t)string] && s < string);
    return rank;
}

/** Every string's pitchRank, worked out once for the tuning. */
using StringRanks = std::array<int, maxStrings>;

StringRanks ranksOf (const Tuning& tuning)
{
    StringRanks ranks{};
    for (size_t s = 0; s < tuning.size(); ++s)
        ranks[s] = pitchRank ((int)s, tuning);
    return ranks;
}

/** The voicing's facts; the top string is the open pitch of the tuning's highest string. */
VoicingInfo voicingInfo (const Shape& shape, const FingeringColumn& column, const Tuning& tuning, int topString,
                         const StringRanks& ranks)
{
    VoicingInfo v;
    int firstStruck = -1, lastStruck = -1, struckStrings = 0, played = 0, lowestFret = 0, highestFretted = 0;
    int lowestNote = std::numeric_limits<int>::max(), rootString = -1;
    int lowestFrettedString = maxStrings, highestFrettedString = -1;
    std::uint32_t openStrings = 0;
    for (size_t s = 0; s < tuning.size(); ++s)
    {
        const int fret = shape.frets[s];
        if (fret < 0)
            continue;
        ++played;
        const int note = tuning[s] + fret;
        if (note < lowestNote)
        {
            lowestNote = note;
            rootString = (int)s;
        }
        if (fret >= 1)
        {
            lowestFret = highestFretted == 0 ? fret : std::min (lowestFret, fret);
            highestFretted = std::max (highestFretted, fret);
        }
        const auto at = std::lower_bound (column.struck.begin(), column.struck.end(), note);
        if (at == column.struck.end() || *at != note)
            continue;
        if (firstStruck < 0)
            firstStruck = (int)s;
        lastStruck = (int)s;
        ++struckStrings;
        v.onTop += tuning[s] == topString ? 1 : 0;
        v.fretSum += fret;
        if (tuning.size() >= 2)
            v.stringHeight += (double)ranks[s] / (double)(tuning.size() - 1);
        int lowerOn = 0, frettedLower = 0;
        for (size_t other = 0; other < tuning.size(); ++other)
            if (const int lower = fretOf (note, tuning[other]); lower >= 0 && lower < fret)
            {
                ++lowerOn;
                frettedLower += lower >= 1 ? 1 : 0;
            }
        v.notLowest += lowerOn >= 1 ? 1 : 0;
        v.aboveAFret += frettedLower >= 1 ? 1 : 0;
        v.twoDown += lowerOn == 2 ? 1 : 0;
        v.threeDown += lowerOn >= 3 ? 1 : 0;
        if (fret >= 1 && v.fretted < maxStrings)
            v.struckFrets[(size_t)v.fretted++] = fret;
        else if (fret == 0 && frettableElsewhere (note, (int)s, tuning))
        {
            const size_t k = (size_t)(at - column.struck.begin());
            const double ends = k < column.struckEnds.size() ? column.struckEnds[k] : column.time;
            (ends - column.time >= ringingSeconds ? v.openLong : v.openShort) += 1;
            if (note < v.lowestOpen)
                v.lowestOpenRings = ends - column.time >= ringingSeconds;
            v.lowestOpen = std::min (v.lowestOpen, note);
            openStrings |= std::uint32_t{ 1 } << s;
        }
        if (fret >= 1)
        {
            lowestFrettedString = std::min (lowestFrettedString, (int)s);
            highestFrettedString = std::max (highestFrettedString, (int)s);
        }
    }
    for (int s = lowestFrettedString + 1; s < highestFrettedString; ++s)
        v.openInside += (openStrings >> s & 1u) != 0 ? 1 : 0;
    v.skipped = struckStrings > 0 ? lastStruck - firstStruck + 1 - struckStrings : 0;
    v.rootString = played >= 2 ? ranks[(size_t)rootString] : -1;
    // A guitar's two lowest strings root its chords, and so do those an extended range adds below them.
    v.bassStrings = 1 + std::max (0, (int)tuning.size() - guitarStrings);
    v.span = highestFretted - lowestFret;
    v.openChord = played >= chordNotes && played > v.fretted && highestFretted <= openChordTop;
    // Neighbouring strings fretted at one fret: one finger laid across them.
    for (size_t s = 1; s < tuning.size(); ++s)
        v.fingersShared += shape.frets[s] >= 1 && shape.frets[s] == shape.frets[s - 1] ? 1 : 0;
    return v;
}

template <FeatureKind kind, size_t f> void addWeighted (double& sum, const FeatureVector& weights, const Spot& spot)
{
    if constexpr (features[f].info.kind == kind)
        if (weights[f] < 0.0 || weights[f] > 0.0)
        {
            constexpr FeatureFunction value = features[f].value;
            sum += weights[f] * value (spot);
        }
}

template <FeatureKind kind, size_t... f>
double weightedOf (const FeatureVector& weights, const Spot& spot, std::index_sequence<f...>)
{
    double sum = 0;
    (addWeighted<kind, f> (sum, weights, spot), ...);
    return sum;
}

/** The weighted sum of the features of one kind, in the table's order. Written out feature by
    feature at compile time, so that each is inlined rather than called through the table: the
    lattice asks for these sums at every step. */
template <FeatureKind kind> double weighted (const FeatureVector& weights, const Spot& spot)
{
    return weightedOf<kind> (weights, spot, std::make_index_sequence<featureCount>{});
}

void addFeatures (FeatureVector& sum, const std::vector<size_t>& indices, const Spot& spot)
{
    for (const size_t f : indices)
        sum[f] += features[f].value (spot);
}
} // namespace

const std::array<FeatureInfo, featureCount>& featureInfos()
{
    static const auto infos = makeInfos();
    return infos;
}

FeatureVector weightsOf (const WeightTable& table)
{
    FeatureVector weights{};
    for (size_t e = 0; e < table.count; ++e)
        for (size_t f = 0; f < featureCount; ++f)
            if (std::strcmp (features[f].info.name, table.entries[e].feature) == 0)
                weights[f] = table.entries[e].weight;
    return weights;
}

/** Per column its facts and, shared between columns that repeat, its voicings' facts and what
    they cost wherever the hand sits. */
struct LinearFingeringCosts::Data
{
    std::vector<ColumnInfo> columns;
    std::vector<size_t> voicingsAt; // each column's first entry in `voicings`
    std::vector<VoicingInfo> voicings;
    std::vector<double> ownCosts;
    // By a tapped note or not, the time class and the frets moved.
    std::array<std::array<std::array<double, highestFret + 1>, 3>, 2> shiftCosts{};
    // The row of shiftCosts, by the frets moved, for the way into the column.
    const std::array<double, highestFret + 1>& shiftCostsInto (size_t column) const;

    // Where a column's voicings and the music around it are those of the column before, so are
    // its costs by hand: the first such column of a run, and what the search has asked of it.
    std::vector<size_t> placedLike;
    size_t cachedColumn = std::numeric_limits<size_t>::max();
    std::vector<double> cached;
    std::vector<unsigned> cachedStamp;
    unsigned stamp = 0;
};

namespace
{
bool alike (double a, double b)
{
    return !(a < b) && !(b < a);
}

/** The same music around, for every feature of a placed voicing. */
bool sameAround (const ColumnInfo& a, const ColumnInfo& b)
{
    return a.struckCount == b.struckCount && a.neededHand == b.neededHand && a.bassFret == b.bassFret &&
           a.rootFret == b.rootFret && a.openRoot == b.openRoot && alike (a.openKey, b.openKey) &&
           alike (a.openNotes, b.openNotes) && alike (a.lines, b.lines) && alike (a.powerChords, b.powerChords) &&
           alike (a.chords, b.chords) && alike (a.pairs, b.pairs) && alike (a.held, b.held) && alike (a.fast, b.fast) &&
           a.holdingHand == b.holdingHand && a.pedal == b.pedal && alike (a.lowPedal, b.lowPedal) &&
           a.riffOpenRoot == b.riffOpenRoot && alike (a.riffOpenKey, b.riffOpenKey) && a.phraseHand == b.phraseHand &&
           alike (a.topLeaps, b.topLeaps) && a.openStrings == b.openStrings && alike (a.topTaps, b.topTaps);
}

constexpr size_t hands = highestFret + 1;

/** The hands that reach the note, a bit each: every hand where an open string has it, else
    those whose fingers, stretched a fret, cover a fret that has it. */
std::uint32_t handsReaching (int note, const Tuning& tuning)
{
    std::uint32_t reach = 0;
    for (const int open : tuning)
    {
        const int fret = fretOf (note, open);
        if (fret == 0)
            return ~std::uint32_t{ 0 };
        for (int hand = std::max (1, fret - fingersSpan - 1); fret >= 1 && hand <= fret; ++hand)
            reach |= std::uint32_t{ 1 } << hand;
    }
    return reach;
}
} // namespace

LinearFingeringCosts::LinearFingeringCosts (const std::vector<FingeringColumn>& cs, const Tuning& t,
                                            const FeatureVector& w)
    : columns (cs), tuning (t), weights (w), data (std::make_unique<Data>())
{
    // A shift's features depend on the frets moved, the time for it and a tap by it alone: one table.
    static const VoicingInfo nothing;
    for (size_t tap = 0; tap < data->shiftCosts.size(); ++tap)
        for (size_t timeClass = 0; timeClass < data->shiftCosts[tap].size(); ++timeClass)
        {
            ColumnInfo info;
            info.byATap = tap == 1;
            info.timeForShift = timeClass == 0 ? 0.0 : timeClass == 1 ? fastSeconds : slowSeconds;
            for (int frets = 1; frets <= highestFret; ++frets)
                data->shiftCosts[tap][timeClass][(size_t)frets] =
                    weighted<K::shift> (weights, { info, nothing, 1 + frets, 1 });
        }
    const bool bass = playsAsBass (tuning);
    const StringRanks ranks = ranksOf (tuning);
    const int topString = tuning.size() > 0 ? *std::max_element (tuning.begin(), tuning.end()) : 0;
    const int lowestString = tuning.size() > 0 ? *std::min_element (tuning.begin(), tuning.end()) : 0;
    int secondString = std::numeric_limits<int>::max();
    for (const int open : tuning)
        if (open > lowestString)
            secondString = std::min (secondString, open);
    // Per hand, how many of the notes struck before each column it cannot reach: the notes around
    // a column that a hand misses are then one difference.
    std::vector<std::array<int, hands>> missedBefore (columns.size() + 1);
    for (size_t i = 0; i < columns.size(); ++i)
    {
        missedBefore[i + 1] = missedBefore[i];
        for (const int note : columns[i].struck)
        {
            const std::uint32_t reach = handsReaching (note, tuning);
            for (size_t hand = 1; hand < hands; ++hand)
                missedBefore[i + 1][hand] += (reach >> hand & 1u) != 0 ? 0 : 1;
        }
    }
    const auto namedAsAnOpenString = [this] (int note)
    {
        return std::any_of (tuning.begin(), tuning.end(),
                            [note] (int string) { return (note - string) % semitonesPerOctave == 0; });
    };
    // Per column, its notes named as an open string is: a riff's key is then a sum of them.
    std::vector<int> openNamedIn (columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        openNamedIn[i] = (int)std::count_if (columns[i].struck.begin(), columns[i].struck.end(), namedAsAnOpenString);
    // What the music around each column is made of, read once per column rather than once for
    // every column it lies around.
    struct Texture
    {
        bool single = false, power = false, chord = false, pair = false, held = false;
        int opens = 0;                 // notes that open strings sound
        int lowOpens = 0;              // notes that the open lowest string sounds
        std::uint32_t openStrings = 0; // the open strings whose notes it strikes, a bit each
    };
    std::vector<Texture> textures (columns.size());
    for (size_t j = 0; j < columns.size(); ++j)
    {
        const auto& struck = columns[j].struck;
        Texture& t = textures[j];
        t.single = struck.size() == 1;
        // A guitar's power chord is rooted on its thick strings; a fifth higher up is a melody's pair.
        t.power = isPowerChord (struck) && (bass || tuning.size() < 3 || struck.front() < tuning[tuning.size() - 3]);
        if (!bass)
            t.power =
                t.power && std::all_of (columns[j].struckEnds.begin(), columns[j].struckEnds.end(),
                                        [&] (double end) { return end - columns[j].time < powerChordRingsUnder; });
        t.chord = struck.size() >= (size_t)chordNotes;
        t.pair = struck.size() == 2 && !t.power;
        t.held = !struck.empty() && soundingCount (columns[j]) > struck.size();
        for (const int note : struck)
        {
            const auto string = std::find (tuning.begin(), tuning.end(), note);
            t.opens += string != tuning.end() ? 1 : 0;
            if (string != tuning.end())
                t.openStrings |= std::uint32_t{ 1 } << (string - tuning.begin());
            t.lowOpens += note == lowestString ? 1 : 0;
        }
    }
    // Where a column's voicings and their notes' lengths are those of the column before, so are
    // its voicings' facts, if the line along the top string around it is alike too (below): the
    // others' facts are reserved for.
    std::vector<bool> sameVoicings (columns.size(), false);
    size_t voicingCount = 0;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const FingeringColumn& column = columns[i];
        sameVoicings[i] =
            i > 0 && column.struck == columns[i - 1].struck &&
            (column.voicings == columns[i - 1].voicings || *column.voicings == *columns[i - 1].voicings) &&
            column.struckEnds.size() == columns[i - 1].struckEnds.size() &&
            std::equal (column.struckEnds.begin(), column.struckEnds.end(), columns[i - 1].struckEnds.begin(),
                        [&] (double a, double b)
                        { return (a - column.time >= ringingSeconds) == (b - columns[i - 1].time >= ringingSeconds); });
        voicingCount += sameVoicings[i] ? 0 : column.voicings->size();
    }
    data->columns.reserve (columns.size());
    data->voicingsAt.reserve (columns.size());
    data->placedLike.reserve (columns.size());
    data->voicings.reserve (voicingCount);
    data->ownCosts.reserve (voicingCount);
    // A tapped note: a lone note struck fast between two lone notes, each far below it on any one string.
    std::vector<char> tapped (columns.size(), 0);
    for (size_t i = 1; !bass && i + 1 < columns.size(); ++i)
    {
        const FingeringColumn &before = columns[i - 1], &here = columns[i], &after = columns[i + 1];
        tapped[i] = before.struck.size() == 1 && here.struck.size() == 1 && after.struck.size() == 1 &&
                    here.time - before.time < slowSeconds && after.time - here.time < slowSeconds &&
                    here.struck[0] - before.struck[0] > tapLeap && here.struck[0] - after.struck[0] > tapLeap;
    }
    // The notes of a tapped figure: the tap and the fretted notes either side that it pulls off to.
    std::vector<int> inATap (columns.size(), 0);
    for (size_t i = 0; i < columns.size(); ++i)
        inATap[i] = tapped[i] != 0 || (i > 0 && tapped[i - 1] != 0) || (i + 1 < columns.size() && tapped[i + 1] != 0);
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const FingeringColumn& column = columns[i];
        ColumnInfo info;
        size_t firstAround = i, lastAround = i;
        // The highest note struck around the column, on the top string: the hand must reach it.
        int highest = std::numeric_limits<int>::min(), lowest = std::numeric_limits<int>::max();
        int lowestStruck = 0, around = 0, open = 0, lowOpens = 0, columnsAround = 0, single = 0, power = 0, chords = 0,
            held = 0, pairs = 0;
        std::uint32_t openStrings = 0;
        double first = column.time, last = column.time;
        for (size_t j = i >= musicAround ? i - musicAround : 0; j < columns.size() && j <= i + musicAround; ++j)
            if (std::abs (columns[j].time - column.time) <= musicAroundSeconds && !columns[j].struck.empty())
            {
                firstAround = std::min (firstAround, j);
                lastAround = std::max (lastAround, j);
                ++columnsAround;
                const Texture& t = textures[j];
                single += t.single ? 1 : 0;
                power += t.power ? 1 : 0;
                chords += t.chord ? 1 : 0;
                pairs += t.pair ? 1 : 0;
                held += t.held ? 1 : 0;
                first = std::min (first, columns[j].time);
                last = std::max (last, columns[j].time);
                highest = std::max (highest, columns[j].struck.back());
                lowestStruck += columns[j].struck.front() == lowest ? 1 : 0;
                if (columns[j].struck.front() < lowest)
                {
                    lowest = columns[j].struck.front();
                    lowestStruck = 1;
                }
                around += (int)columns[j].struck.size();
                open += t.opens;
                lowOpens += t.lowOpens;
                openStrings |= t.openStrings;
            }
        if (!bass && lowest >= topString)
        {
            // A leap wider than the hand's four frets on one string.
            int steps = 0, leaps = 0, notes = 0, taps = 0;
            for (size_t j = firstAround, before = columns.size(); j <= lastAround; ++j)
                if (!columns[j].struck.empty() && std::abs (columns[j].time - column.time) <= musicAroundSeconds)
                {
                    ++notes;
                    taps += inATap[j];
                    if (before < columns.size())
                    {
                        ++steps;
                        leaps += std::abs (columns[j].struck.back() - columns[before].struck.back()) > fingersSpan + 1
                                     ? 1
                                     : 0;
                    }
                    before = j;
                }
            info.topLeaps = steps > 0 ? (double)leaps / steps : 0.0;
            info.topTaps = notes > 0 ? (double)taps / notes : 0.0;
            info.byATap = tapped[i] != 0 || (i > 0 && tapped[i - 1] != 0);
        }
        int riffLowest = std::numeric_limits<int>::max(), riffHighest = std::numeric_limits<int>::min(), riffNotes = 0,
            openNamed = 0;
        for (size_t j = i >= riffAround ? i - riffAround : 0; j < columns.size() && j <= i + riffAround; ++j)
            if (std::abs (columns[j].time - column.time) <= riffAroundSeconds && !columns[j].struck.empty())
            {
                riffLowest = std::min (riffLowest, columns[j].struck.front());
                riffHighest = std::max (riffHighest, columns[j].struck.back());
                riffNotes += (int)columns[j].struck.size();
                openNamed += openNamedIn[j];
            }
        info.neededHand = handReaching (highest, topString);
        if (lowestStruck >= 2)
            info.pedal = lowest;
        info.openNotes = around > 0 ? (double)open / around : 0.0;
        info.lowPedal = lowOpens >= pedalStrikes ? (double)lowOpens / around : 0.0;
        for (size_t hand = 1; hand < hands && around > 0 && info.holdingHand < 0; ++hand)
            if (missedBefore[lastAround + 1][hand] == missedBefore[firstAround][hand])
                info.holdingHand = (int)hand;
        const double textured = std::max (columnsAround, 1);
        info.lines = single / textured;
        info.powerChords = power / textured;
        info.chords = chords / textured;
        info.pairs = pairs / textured;
        info.held = held / textured;
        info.fast = last > first ? std::min (1.0, around / (last - first) / denseNotesPerSecond) : 0.0;
        if (tuning.size() >= 2 && lowest < secondString && fretOf (lowest, lowestString) >= 1)
            info.bassFret = fretOf (lowest, lowestString);
        info.struckCount = (int)column.struck.size();
        info.bass = bass;
        if (bass && riffNotes > 0 && fretOf (riffLowest, lowestString) >= 1)
            info.rootFret = fretOf (riffLowest, lowestString);
        const double openKey = riffNotes > 0 ? (double)openNamed / riffNotes : 0.0;
        if (bass)
        {
            info.openKey = openKey;
            info.openRoot = riffNotes > 0 && std::find (tuning.begin(), tuning.end(), riffLowest) != tuning.end();
        }
        else
        {
            info.riffOpenKey = openKey;
            info.riffOpenRoot = riffNotes > 0 && namedAsAnOpenString (riffLowest);
            for (; openStrings != 0; openStrings &= openStrings - 1)
                ++info.openStrings;
            if (riffNotes > 0 && riffLowest > lowestString)
                info.phraseHand = handReaching (riffHighest, topString);
        }
        // The hand has until this onset from the last one: the note before, and any rest after it.
        if (i > 0)
            info.timeForShift = column.time - columns[i - 1].time;

        // A voicing's own costs read the line along the top string around it too.
        if (sameVoicings[i] && alike (info.topLeaps, data->columns[i - 1].topLeaps) &&
            alike (info.topTaps, data->columns[i - 1].topTaps))
        {
            data->voicingsAt.push_back (data->voicingsAt.back());
            data->placedLike.push_back (sameAround (info, data->columns[i - 1]) ? data->placedLike.back() : i);
            data->columns.push_back (info);
            continue;
        }
        data->placedLike.push_back (i);
        data->columns.push_back (info);
        data->voicingsAt.push_back (data->voicings.size());
        for (const Shape& shape : *column.voicings)
        {
            data->voicings.push_back (voicingInfo (shape, column, tuning, topString, ranks));
            data->ownCosts.push_back (weighted<K::voicing> (weights, { info, data->voicings.back() }));
        }
    }
}

LinearFingeringCosts::~LinearFingeringCosts() = default;

double LinearFingeringCosts::place (size_t column, size_t voicing, int hand) const
{
    Data& d = *data;
    const size_t like = d.placedLike[column];
    if (like != d.cachedColumn)
    {
        d.cachedColumn = like;
        d.cached.resize (std::max (d.cached.size(), columns[like].voicings->size() * hands));
        d.cachedStamp.resize (d.cached.size(), 0);
        ++d.stamp;
    }
    const size_t slot = voicing * hands + (size_t)hand;
    if (d.cachedStamp[slot] != d.stamp)
    {
        const size_t at = d.voicingsAt[like] + voicing;
        d.cached[slot] = d.ownCosts[at] + weighted<K::placed> (weights, { d.columns[like], d.voicings[at],
                                                                          handSeen (d.columns[like], hand) });
        d.cachedStamp[slot] = d.stamp;
    }
    return d.cached[slot];
}

const std::array<double, highestFret + 1>& LinearFingeringCosts::Data::shiftCostsInto (size_t column) const
{
    const ColumnInfo& info = columns[column];
    return shiftCosts[info.byATap ? 1 : 0][(size_t)timeClassOf (info.timeForShift)];
}

double LinearFingeringCosts::shift (size_t column, int from, int to) const
{
    if (from == to || !placed (from) || !placed (to))
        return 0.0;
    return data->shiftCostsInto (column)[(size_t)std::abs (to - from)];
}

void LinearFingeringCosts::shifts (size_t column, const int* from, size_t count, int to, double* costs) const
{
    // No move costs byFrets[0], nothing.
    const auto& byFrets = data->shiftCostsInto (column);
    for (size_t k = 0; k < count; ++k)
        costs[k] = placed (from[k]) && placed (to) ? byFrets[(size_t)std::abs (to - from[k])] : 0.0;
}

double LinearFingeringCosts::formChanged (size_t) const
{
    static const size_t form = kindIndices (K::form).front();
    return std::max (0.0, weights[form]);
}

FeatureVector LinearFingeringCosts::featuresOf (const FingeringPath& path) const
{
    FeatureVector sum{};
    static const VoicingInfo nothing;
    for (size_t i = 0; i < path.voicings.size(); ++i)
    {
        const size_t at = data->voicingsAt[i] + path.voicings[i];
        const Spot spot{ data->columns[i], data->voicings[at], path.hands[i] };
        addFeatures (sum, kindIndices (K::voicing), spot);
        addFeatures (sum, kindIndices (K::placed), { spot.column, spot.voicing, handSeen (spot.column, spot.hand) });
        if (i == 0)
            continue;
        if (path.hands[i] != path.hands[i - 1] && placed (path.hands[i - 1]))
            addFeatures (sum, kindIndices (K::shift), { data->columns[i], nothing, path.hands[i], path.hands[i - 1] });
        int by = 0;
        if (formMatters (columns, i, tuning, by) && !keepsForm (columns, i, path.voicings[i - 1], path.voicings[i], by))
            addFeatures (sum, kindIndices (K::form), spot);
    }
    return sum;
}

const WeightTable& weightTableFor (const Tuning& tuning)
{
    return playsAsBass (tuning) ? bassWeightTable() : guitarWeightTable();
}

FingeringPath fingerAsLearned (const std::vector<FingeringColumn>& columns, const Tuning& tuning)
{
    static const FeatureVector guitar = weightsOf (guitarWeightTable());
    static const FeatureVector bass = weightsOf (bassWeightTable());
    const FeatureVector& weights = playsAsBass (tuning) ? bass : guitar;
    return fingerPart (columns, tuning, LinearFingeringCosts (columns, tuning, weights));
}

} // namespace fretlumen
