#pragma once

// What the editor shows, derived from the note snapshot and the settings: the held
// notes, their names, the ranked voicings and the selected one, the positions drawn
// solid, and the released positions still fading out. Message thread only.

#include "core/Arranger.h"
#include "core/Design.h"
#include "core/FingerNumbers.h"
#include "core/MusicTheory.h"
#include "core/NoteTracker.h"
#include "core/Scales.h"
#include "core/StringChannels.h"
#include "editor/TabHistory.h"
#include "plugin/Parameters.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct FretlumenEditorTestAccess;

namespace fretlumen
{

/** The settings a rebuild reads, taken from the parameters once per pass. */
struct ModelSettings
{
    Tuning tuning{}; // as the strings sound, with the capo on: every fret counts from it
    int view = param::playableShape;
    bool flats = false;
    int middleC = 4;
    int stringBase = strings::off; // the first of the string channels, or off
    int capo = 0;
    std::optional<Scale> scale{}; // the key the names are spelt in, none for Sharps/Flats
};

class DisplayModel final
{
public:
    /** One released marker still fading out. */
    struct Trail
    {
        Position position;
        double releasedAt;
    };

    /** Recomputes the model when the held notes, the tuning, the view, the note names or
        the pinned places changed since the last call (or always, with force); true when
        it did. now is the clock reading that stamps which released notes still leave a
        trail. pinned (may be null) holds the places the user clicked on the neck, a fret
        per string: in the shape view the first voicing that plays every pinned place of a
        held note is selected, and when none does the pinned places are shown as they
        are, as the user's own shape. */
    bool rebuild (const ModelSettings& settings, double now, bool force = false, const Shape* pinned = nullptr);

    /** Steps through the voicings, wrapping round; false when there are none. */
    bool selectShape (int step, const Tuning& tuning);

    /** Drops the trails that are over at now or whose note is held again. In place. */
    void pruneTrails (double now);

    /** Empties what is shown at once (the neck, the names), keeping the status line
        and the selection for the next rebuild. */
    void clear();

    /** The editor's copy of the processor's note states; the refresh cycle writes it. */
    Snapshot snapshot{};
    /** With string channels on, the notes of that copy that are keyboard input (not on a
        string channel); unused while they are off, when every note is. */
    Snapshot keyboard{};
    /** What each MIDI channel's string sounds. */
    Voices voices{};

    /** One string of a MIDI guitar as played: its note at a fret of that string, which may
        lie off the neck, and how far it is bent. */
    struct PlayedString
    {
        int note = -1; // -1: the string has sounded nothing since the last clear
        int fret = 0;  // note - open string (with the capo on), outside the neck's frets too
        float level = 0.0f;
        double bend = 0.0; // semitones
    };

    /** String s as its channel plays it at now, with string channels on. */
    PlayedString playedString (int s, double now) const;
    /** String channels are on at the last rebuild. */
    bool stringMode() const { return strings::isBase (lastStringBase); }
    int stringBase() const { return lastStringBase; }
    /** Some string channel sounds a note: the neck shows the strings as played. */
    bool stringsSounding() const { return stringShape != Shape::unplayed ((int)stringShape.frets.size()) || playedOff; }
    /** The frets played, a string not sounding at -1; a fret off the neck as it is. */
    const Shape::Frets& playedFrets() const { return playedAt; }
    /** Some string that sounds or fades is bent at now. */
    bool stringsFading (double now) const;

    //==============================================================================
    const std::vector<int>& heldNotes() const { return held; }
    const std::vector<Shape>& shapes() const { return voicings; }
    const std::vector<Position>& shown() const { return drawn; }
    const std::vector<Trail>& trails() const { return fading; }
    const Shape& shape() const { return selected; }
    int shapeIndex() const { return index; }
    int view() const { return lastView; }
    const juce::String& chordName() const { return name; }
    /** The reading the chord name gives (root and quality), none when no chord is named. */
    const std::optional<ChordReading>& chord() const { return reading; }
    /** Which finger plays each string of the shape shown, and its barres. */
    const Fingers& fingering() const { return stringsSounding() ? playedFingers : shapeFingers; }
    const juce::String& otherChords() const { return others; }
    const juce::String& status() const { return statusLine; }
    /** The status names notes that no string can play. */
    bool outsideGuitarRange() const { return outsideRange; }

    /** The shape view with a shape selected, a suggested voicing or the user's own: the
        neck shows that shape alone. */
    bool showsVoicing() const { return lastView == param::playableShape && (own || !voicings.empty()); }
    /** The shape view showing one of the suggested voicings. */
    bool showsSuggestedVoicing() const { return showsVoicing() && !own; }
    /** The shape shown is the places the user pinned, which no suggested voicing plays. */
    bool ownShape() const { return own; }
    /** Every pitch at every place: the "All Positions" view, or nothing compact to suggest. */
    bool showsEveryPosition() const
    {
        return lastView == param::allPositions || (!showsVoicing() && !keysHeld.empty());
    }
    /** Stepping makes sense: two voicings or more in the shape view. */
    bool canStep() const { return lastView == param::playableShape && voicings.size() >= 2; }

    /** How many of the shown positions the view leaves out. */
    int outsideOf (const design::NeckView& view) const;
    /** The first displayed fret that brings the whole selected voicing into a 12-fret view. */
    int firstFretShowingVoicing (int capo = 0) const;

    /** Brightness of a note: 1 while held, fading after its release, 0 when never released. */
    float levelOf (int note, double now) const;
    /** levelOf() of the note as keyboard input. */
    float keyLevelOf (int note, double now) const;

    /** Brightness of the chord name in the headline: 1 while notes are held, fading with
        the last release, 0 once that is over or when nothing was ever played. */
    float headlineLevel (double now) const;
    /** Some released note is still fading at now. */
    bool anyFading (double now) const;
    /** Some trail is still fading at now. */
    bool trailsFading (double now) const;

    /** The voicings shown so far as the arranger's columns, timed on the rebuild's clock: one
        each time notes were pressed (those pressed within the onset window of a column's
        first press join it), and one where letting go of notes moved the ones still held. */
    const std::vector<Column>& history() const { return played.columns(); }
    /** The bends the string channels played in those columns, one entry per column. */
    const std::vector<tab::StringBends>& historyBends() const { return played.bends(); }
    void clearHistory() { played.clear(); }

    /** Changes whenever a rebuild, a step, a prune or a clear changed what the model holds
        (the snapshot aside, which the refresh cycle writes). */
    std::uint64_t version() const { return changes; }

private:
    friend struct ::FretlumenEditorTestAccess; // lets benchmarks hold a fade at one level

    bool heldChanged (const Snapshot& notes, const std::vector<int>& last) const;
    /** The notes that are keyboard input. */
    const Snapshot& keys() const { return stringMode() ? keyboard : snapshot; }
    /** The voice of string s (of count) on its string channel; null while the string channels
        are off or are not a block of that many. */
    const Voice* stringVoice (int s, int count) const;
    void readStrings (const Tuning& tuning, int capo);
    /** Tells the tab what each string channel sounds and how far it is bent, at now. */
    void followBends (double now);
    Shape heldPins (const Shape* pinned, const Tuning& tuning) const;
    void showSelected (const Tuning& tuning);

    // The steps of a full rebuild, in order.
    void leaveTrails (double now);
    void chooseVoicing (const std::vector<int>& notes, const ModelSettings& settings, bool keepSelection,
                        bool followHeld, double now, const Shape& pins);
    void followHeldNotes (const std::vector<int>& notes, const Tuning& tuning, double now);
    void showChoice (const std::vector<int>& notes, const ModelSettings& settings);
    void nameChord (const std::vector<int>& notes, const ModelSettings& settings);
    void writeStatus (const std::vector<int>& notes, const ModelSettings& settings);

    Tuning lastTuning{};
    int lastCapo = 0;
    std::vector<int> held;
    std::vector<int> keysHeld; // the held notes that are keyboard input
    int lastStringBase = strings::off;
    Shape stringShape;                                     // the in-range frets the string channels hold
    Shape::Frets playedAt;                                 // every held string's fret, -1 for none
    bool playedOff = false;                                // some held string's fret lies off the neck
    std::vector<Shape> voicings;
    std::vector<Position> drawn;
    std::vector<Trail> fading;
    Shape selected;
    bool hasShape = false; // once a voicing was selected it stays, Clear included
    Shape lastPins;        // the pinned places of held notes at the last full rebuild
    bool own = false;      // selected is the user's pinned shape, not a suggested voicing
    int index = 0;
    int lastView = -1; // -1 and the names below make the first rebuild a full one
    int lastMiddleC = -1;
    bool lastFlats = false;
    std::optional<Scale> lastScale;
    juce::String name, others, statusLine;
    std::optional<ChordReading> reading;
    Fingers shapeFingers, playedFingers; // of the shape selected, of the strings as played
    bool outsideRange = false; // the status line names notes off the neck
    std::uint64_t changes = 0;
    TabHistory played;
};

} // namespace fretlumen
