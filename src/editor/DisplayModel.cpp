#include "editor/DisplayModel.h"

#include "core/KeySpelling.h"
#include "plugin/Parameters.h"

#include <algorithm>
#include <iterator>

namespace fretlumen
{

namespace
{
const char* const suggestedSentence = "Suggested voicing - exact pitches, no added notes.";
const char* const ownShapeSentence = "Your own shape - not one of the suggested voicings.";

/** How bright a note or a string's voice shows: fully while held, then fading from its
    release; dark if it never sounded. */
template <typename Sound> float brightness (const Sound& sound, double now)
{
    if (sound.held)
        return 1.0f;

    return sound.releasedAt < 0.0 ? 0.0f : design::fadeLevel (now, sound.releasedAt);
}

/** Some string sounds the note at a fret the neck has above the capo. */
bool onTheNeckAbove (int capo, int note, const Tuning& tuning)
{
    const auto places = positions (note, tuning);
    return std::any_of (places.begin(), places.end(),
                        [capo] (const Position& p) { return isFretAbove (capo, p.fret); });
}

/** A note's name as the settings spell it: in the key, or with sharps or flats. */
std::string nameOf (int note, const ModelSettings& settings)
{
    return noteName (note, settings.middleC, settings.scale, settings.flats);
}

/** The voicing frets every pinned string where it is pinned. */
bool playsPins (const Shape& voicing, const Shape& pins)
{
    for (size_t s = 0; s < pins.frets.size(); ++s)
        if (pins.frets[s] >= 0 && voicing.frets[s] != pins.frets[s])
            return false;

    return true;
}
} // namespace

Shape DisplayModel::heldPins (const Shape* pinned, const Tuning& tuning) const
{
    // A pin whose note is not held (its note released elsewhere, the tuning changed
    // under it) would show a place that does not sound.
    Shape pins = Shape::unplayed ((int)tuning.size());

    if (pinned == nullptr)
        return pins;

    for (size_t s = 0; s < pins.frets.size() && s < pinned->frets.size(); ++s)
        if (const int f = pinned->frets[s]; f >= 0)
            if (const int note = tuning[s] + f; isMidiNote (note) && keys()[(size_t)note].held)
                pins.frets[s] = f;

    return pins;
}

bool DisplayModel::heldChanged (const Snapshot& notes, const std::vector<int>& last) const
{
    // Compared against the last list before building a new one, so that a quiet pass allocates nothing.
    size_t count = 0;

    for (int n = 0; n < numNotes; ++n)
        if (notes[(size_t)n].held)
            if (count >= last.size() || last[count++] != n)
                return true;

    return count != last.size();
}

void DisplayModel::readStrings (const Tuning& tuning, int capo)
{
    const int count = (int)tuning.size();
    stringShape = Shape::unplayed (count);
    playedAt = Shape::Frets::withStrings (count);
    playedOff = false;

    for (int s = 0; s < count; ++s)
    {
        const Voice* voice = stringVoice (s, count);

        if (voice == nullptr || !voice->held || voice->note < 0)
            continue;

        const int fret = voice->note - tuning[(size_t)s];
        playedAt[(size_t)s] = fret;

        if (isFretAbove (capo, fret))
            stringShape.frets[(size_t)s] = fret;
        else
            playedOff = true;
    }
}

const Voice* DisplayModel::stringVoice (int s, int count) const
{
    if (!stringMode() || !strings::isBase (lastStringBase, count) || s < 0 || s >= count)
        return nullptr;

    return &voices[(size_t)strings::channelOf (lastStringBase, s, count) - 1];
}

DisplayModel::PlayedString DisplayModel::playedString (int s, double now) const
{
    const Voice* voice = stringVoice (s, (int)lastTuning.size());

    if (voice == nullptr || voice->note < 0)
        return {};

    return { voice->note, voice->note - lastTuning[(size_t)s], brightness (*voice, now), voice->bend };
}

bool DisplayModel::stringsFading (double now) const
{
    for (int s = 0; s < (int)lastTuning.size(); ++s)
        if (const auto p = playedString (s, now); p.note >= 0 && p.level > 0.0f && p.level < 1.0f)
            return true;

    return false;
}

void DisplayModel::showSelected (const Tuning& tuning)
{
    drawn.clear();

    for (int s = 0; s < (int)selected.frets.size() && s < (int)tuning.size(); ++s)
        if (const int f = selected.frets[(size_t)s]; f >= 0)
            drawn.push_back ({ s, f, tuning[(size_t)s] + f });

    shapeFingers = fingers (selected);
}

bool DisplayModel::rebuild (const ModelSettings& settings, double now, bool force, const Shape* pinned)
{
    const bool namesChanged =
        settings.middleC != lastMiddleC || settings.flats != lastFlats || settings.scale != lastScale;
    lastMiddleC = settings.middleC;
    lastFlats = settings.flats;
    lastScale = settings.scale;

    const auto& tuning = settings.tuning;
    const bool modeChanged = settings.stringBase != lastStringBase;
    lastStringBase = settings.stringBase;
    const auto wasPlayedAt = playedAt;
    readStrings (tuning, settings.capo);

    const bool notesChanged =
        heldChanged (snapshot, held) || heldChanged (keys(), keysHeld) || playedAt != wasPlayedAt || modeChanged;
    const int view = settings.view;
    const auto pins = heldPins (pinned, tuning);

    if (!force && !namesChanged && !notesChanged && tuning == lastTuning && view == lastView && pins == lastPins &&
        settings.capo == lastCapo)
    {
        followBends (now); // a bend alone changes nothing shown here, but the tab's curves
        return false;
    }

    // The tab so far was played on other strings, or with its frets counted from another capo.
    if (tuning.size() != lastTuning.size() || settings.capo != lastCapo)
        played.clear();

    playedFingers = fingers (stringShape);
    std::vector<int> newHeld, newKeys;

    for (int n = 0; n < numNotes; ++n)
    {
        if (snapshot[(size_t)n].held)
            newHeld.push_back (n);
        if (keys()[(size_t)n].held)
            newKeys.push_back (n);
    }

    const bool sameFrame = view == lastView && tuning == lastTuning && settings.capo == lastCapo;

    // A note released since the last rebuild leaves a trail wherever it was drawn.
    if (view == param::playableShape && sameFrame)
        leaveTrails (now);

    if (!sameFrame)
        fading.clear(); // the old places mean nothing on a new neck

    // Only a change of the note names keeps the voicing the user stepped to; a change of the
    // notes keeps the ones still held where the neck showed them. Keyboard input gets the
    // suggestions; the string channels show where they were played.
    const bool followHeld = notesChanged && sameFrame && view == param::playableShape && showsVoicing();
    chooseVoicing (newKeys, settings, !notesChanged && sameFrame && hasShape, followHeld, now, pins);
    showChoice (newKeys, settings);

    // With nothing held the last name stays, for the headline to fade out.
    if (!newHeld.empty())
        nameChord (newHeld, settings);

    writeStatus (newHeld, settings);

    // The tab of what was played, with the shape shown (the best-ranked one in the other view),
    // or the strings as the string channels played them.
    if (notesChanged)
    {
        const Shape* playedWith = nullptr;

        if (!newHeld.empty() && stringsSounding())
            playedWith = &stringShape;
        else if (!newHeld.empty() && (own || !voicings.empty()))
            playedWith = view == param::playableShape || own ? &selected : &voicings[(size_t)index];

        played.update (now, newHeld, held, playedWith, tuning, settings.flats);
    }

    held = std::move (newHeld);
    keysHeld = std::move (newKeys);
    lastTuning = tuning;
    lastCapo = settings.capo;
    lastView = view;
    ++changes;
    lastPins = pins;
    followBends (now);
    return true;
}

void DisplayModel::followBends (double now)
{
    const int count = (int)lastTuning.size();

    for (int s = 0; s < count; ++s)
    {
        const Voice* voice = stringVoice (s, count);
        const bool sounds = voice != nullptr && voice->held;
        played.bend (now, s, sounds ? voice->note : -1, sounds ? voice->bend : 0.0, lastTuning);
    }
}

void DisplayModel::leaveTrails (double now)
{
    for (const auto& p : drawn)
    {
        const auto& visual = keys()[(size_t)p.note];

        if (visual.held || visual.releasedAt < 0.0 || design::fadeLevel (now, visual.releasedAt) <= 0.0f)
            continue;

        fading.push_back ({ p, visual.releasedAt });
    }
}

void DisplayModel::chooseVoicing (const std::vector<int>& notes, const ModelSettings& settings, bool keepSelection,
                                  bool followHeld, double now, const Shape& pins)
{
    const auto kept = selected;

    voicings = fretlumen::shapes (notes, settings.tuning, hasShape ? &selected : nullptr);

    // Above the capo the neck has fewer frets.
    if (settings.capo > 0)
        voicings.erase (std::remove_if (voicings.begin(), voicings.end(),
                                        [top = highestFretAbove (settings.capo)] (const Shape& v)
                                        { return *std::max_element (v.frets.begin(), v.frets.end()) > top; }),
                        voicings.end());

    index = 0;

    if (keepSelection)
    {
        if (const auto found = std::find (voicings.begin(), voicings.end(), kept); found != voicings.end())
            index = (int)(found - voicings.begin());
    }
    else if (followHeld && !voicings.empty())
    {
        followHeldNotes (notes, settings.tuning, now);
    }

    // Places the user pinned choose the voicing that plays them all, or stand as the user's own shape.
    own = false;

    if (settings.view == param::playableShape && pins != Shape::unplayed ((int)settings.tuning.size()) &&
        (voicings.empty() || !playsPins (voicings[(size_t)index], pins)))
    {
        const auto found =
            std::find_if (voicings.begin(), voicings.end(), [&pins] (const Shape& v) { return playsPins (v, pins); });

        if (found != voicings.end())
            index = (int)(found - voicings.begin());
        else
            own = true;
    }

    if (own)
        selected = pins;
}

void DisplayModel::followHeldNotes (const std::vector<int>& notes, const Tuning& tuning, double now)
{
    // Notes that join a strum choose with it: what stays in place is what was held before it began.
    Shape before = selected;
    std::vector<int> stillHeld;

    if (played.joinsLast (now, notes, held))
    {
        const Column& strum = played.columns().back();
        const Column* previous = played.beforeLast();
        before = previous != nullptr ? previous->shape : Shape::unplayed ((int)tuning.size());

        for (const int note : strum.notes)
            if (!std::binary_search (strum.starts.begin(), strum.starts.end(), note))
                stillHeld.push_back (note);
    }
    else
    {
        stillHeld = held;
    }

    std::vector<int> kept;
    std::set_intersection (notes.begin(), notes.end(), stillHeld.begin(), stillHeld.end(), std::back_inserter (kept));
    index = (int)voicingKeepingHeld (voicings, before, kept, tuning).index;
}

void DisplayModel::showChoice (const std::vector<int>& notes, const ModelSettings& settings)
{
    if (own)
    {
        hasShape = true;
        showSelected (settings.tuning);
    }
    else if (settings.view != param::playableShape || voicings.empty())
    {
        drawn.clear();

        for (const int note : notes)
            for (const auto& p : positions (note, settings.tuning))
                if (isFretAbove (settings.capo, p.fret))
                    drawn.push_back (p);
    }
    else
    {
        selected = voicings[(size_t)index];
        hasShape = true;
        showSelected (settings.tuning);
    }
}

void DisplayModel::nameChord (const std::vector<int>& notes, const ModelSettings& settings)
{
    const auto names = chords (notes, settings.scale, settings.flats);
    const auto readings = chordReadings (notes);
    reading.reset();

    if (!readings.empty())
        reading = readings.front();

    if (names.empty())
        name = notes.size() == 1 ? juce::String (nameOf (notes[0], settings)) : juce::String ("Held notes");
    else
        name = juce::String (names[0]);

    others.clear();

    for (size_t i = 1; i < names.size(); ++i)
        others << (i > 1 ? "  |  " : "") << juce::String (names[i]);
}

void DisplayModel::writeStatus (const std::vector<int>& notes, const ModelSettings& settings)
{
    statusLine.clear();
    outsideRange = false;

    for (const int note : notes)
        if (!onTheNeckAbove (settings.capo, note, settings.tuning))
            statusLine << (statusLine.isEmpty() ? "" : ", ") << juce::String (nameOf (note, settings));

    if (statusLine.isNotEmpty())
    {
        statusLine = "Outside guitar range: " + statusLine;
        outsideRange = true;
    }
    else if (stringsSounding())
        statusLine = "As played on string channels " +
                     param::stringChannelRange (lastStringBase, (int)settings.tuning.size()) + ".";
    else if (settings.view == param::playableShape && !notes.empty())
        statusLine = own                ? ownShapeSentence
                     : voicings.empty() ? "No compact exact voicing - view all positions."
                                        : suggestedSentence;
}

bool DisplayModel::selectShape (int step, const Tuning& tuning)
{
    if (voicings.empty())
        return false;

    const int n = (int)voicings.size();
    index = ((index + step) % n + n) % n;
    selected = voicings[(size_t)index];
    hasShape = true;
    showSelected (tuning);
    ++changes;

    // Stepping through the voicings of the chord just recorded changes what it was played with.
    played.reshape (held, selected, tuning);

    if (own) // stepped from the user's own shape to a suggestion
    {
        own = false;

        if (statusLine == ownShapeSentence)
            statusLine = suggestedSentence;
    }

    return true;
}

void DisplayModel::pruneTrails (double now)
{
    const auto before = fading.size();

    // Stable and in place: the survivors keep their paint order, nothing is allocated.
    fading.erase (std::remove_if (fading.begin(), fading.end(),
                                  [this, now] (const Trail& t) {
                                      return now - t.releasedAt >= design::fadeMs ||
                                             keys()[(size_t)t.position.note].held;
                                  }),
                  fading.end());

    if (fading.size() != before)
        ++changes;
}

void DisplayModel::clear()
{
    snapshot.fill (NoteVisual{});
    keyboard.fill (NoteVisual{});
    voices = Voices{};
    stringShape = Shape::unplayed ((int)lastTuning.size());
    playedAt = Shape::Frets::withStrings ((int)lastTuning.size());
    playedOff = false;
    fading.clear();
    held.clear();
    keysHeld.clear();
    drawn.clear();
    name.clear();
    others.clear();
    reading.reset();
    own = false;
    ++changes;
}

int DisplayModel::outsideOf (const design::NeckView& view) const
{
    const auto outside = [&view] (int fret) { return design::outsideView (view.noteX (fret)); };
    int count =
        (int)std::count_if (drawn.begin(), drawn.end(), [&outside] (const Position& p) { return outside (p.fret); });

    for (const int fret : stringShape.frets)
        count += fret >= 0 && outside (fret) ? 1 : 0;

    return count;
}

int DisplayModel::firstFretShowingVoicing (int capo) const
{
    int lowest = fretlumen::highestFret;

    // With a capo on, the open strings are drawn at its fret.
    for (const int fret : (stringsSounding() ? stringShape : selected).frets)
        if (fret >= (capo > 0 ? 0 : 1))
            lowest = std::min (lowest, fret + capo);

    // A voicing spans at most four frets, so from its lowest fret (or from the last first fret,
    // whose 12-fret view reaches the top fret) it all shows.
    return std::max (1, std::min (lowest, design::lastFirstFret));
}

float DisplayModel::levelOf (int note, double now) const
{
    return brightness (snapshot[(size_t)note], now);
}

float DisplayModel::keyLevelOf (int note, double now) const
{
    return brightness (keys()[(size_t)note], now);
}

float DisplayModel::headlineLevel (double now) const
{
    bool anyHeld = false;
    double latest = -1.0;

    for (const auto& visual : snapshot)
    {
        anyHeld = anyHeld || visual.held;
        latest = std::max (latest, visual.releasedAt);
    }

    if (anyHeld)
        return 1.0f;

    // The last chord fades out together with the last released note.
    return latest < 0.0 ? 0.0f : design::fadeLevel (now, latest);
}

bool DisplayModel::anyFading (double now) const
{
    for (const auto& visual : snapshot)
        if (!visual.held && visual.releasedAt >= 0.0 && design::fadeLevel (now, visual.releasedAt) > 0.0f)
            return true;

    return false;
}

bool DisplayModel::trailsFading (double now) const
{
    for (const auto& trail : fading)
        if (design::fadeLevel (now, trail.releasedAt) > 0.0f)
            return true;

    return false;
}

} // namespace fretlumen
