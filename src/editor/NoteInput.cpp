/*
 * Turns clicks on the keyboard strip and the neck, and typed keys, into notes held by the editor,
 * and puts what is held into words for a screen reader. A click goes from an overlay through its
 * onPress to design units, is matched to a key or a place, and toggles a note in the shared
 * EditorNotes; typed keys press and release notes there instead. A refresh of the host follows a
 * change, so that the model takes the notes in. Announcing and describing read that model, not
 * EditorNotes, so announceChanges() belongs after the model's rebuild.
 */
#include "editor/NoteInput.h"

#include "core/Intervals.h"
#include "core/KeySpelling.h"
#include "editor/DisplayModel.h"
#include "editor/KeyboardStrip.h"
#include "editor/Neck.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

namespace fretlumen
{

namespace
{
/** A screen reader's view of what a region shows: read-only text. */
class DescribedValue final : public juce::AccessibilityTextValueInterface
{
public:
    explicit DescribedValue (InputOverlay& o) : overlay (o) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override
    {
        // Asked anew at each query, so the text follows the model without being stored here.
        return overlay.describe ? overlay.describe() : juce::String();
    }
    void setValueAsString (const juce::String&) override {}

private:
    // The component owns its accessibility handler, which owns this object, so the overlay
    // outlives the reference.
    InputOverlay& overlay;
};
} // namespace

//==============================================================================
InputOverlay::InputOverlay (const juce::String& title, const juce::String& help)
{
    setTitle (title);
    setDescription (help);
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false); // the editor takes the typing
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void InputOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto* parent = getParentComponent();

    // A right-click toggles nothing.
    if (!onPress || e.mods.isPopupMenu() || parent == nullptr || parent->getWidth() <= 0 || parent->getHeight() <= 0)
        return;

    // The event's position counts from the overlay's own corner; adding the overlay's position
    // gives the parent's pixels. A press at (5, 8) in an overlay placed at (100, 40) is reported
    // as (105, 48).
    onPress (e.position + getPosition().toFloat());
}

void InputOverlay::announce()
{
    if (auto* handler = getAccessibilityHandler()) // none while the window is not on screen
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

std::unique_ptr<juce::AccessibilityHandler> InputOverlay::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::group, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{
            std::unique_ptr<juce::AccessibilityValueInterface> (std::make_unique<DescribedValue> (*this)) });
}

//==============================================================================
NoteInput::NoteInput (EditorHost& h, juce::Component& editor) : host (h)
{
    editor.setWantsKeyboardFocus (true); // the typing row plays notes

    editor.addAndMakeVisible (stripInput);
    editor.addAndMakeVisible (neckInput);
    // The callbacks read space when the click comes, so a resize needs no new wiring.
    stripInput.onPress = [this] (juce::Point<float> pixel) { pressStrip (space.toDesign (pixel)); };
    neckInput.onPress = [this] (juce::Point<float> pixel) { pressNeck (space.toDesign (pixel)); };
    stripInput.describe = [this] { return describeNotes (false); };
    neckInput.describe = [this] { return describeNotes (true); };
}

void NoteInput::layOut (const DesignSpace& newSpace)
{
    // Kept for the clicks, which convert with it, and for followStrings(), which lays out again
    // without a resize.
    space = newSpace;
    stripInput.setBounds (space.place (design::keyboardStrip));
    neckInput.setBounds (space.place (design::neckInputOf (strings)));
}

void NoteInput::followStrings (int count)
{
    // Passed on at every call, while the overlays move only when the count differs: the editor
    // calls this on each refresh.
    notes.followStrings (count, host.now());

    if (count != strings)
    {
        // Set before layOut(), which takes the neck overlay's bounds from it.
        strings = count;
        layOut (space);
    }
}

input::KeyRange NoteInput::stripRange() const
{
    return notes.stripRange (host.model().heldNotes());
}

//==============================================================================
void NoteInput::pressStrip (juce::Point<float> p)
{
    host.takeKeyboardFocus(); // so that typing plays on from here

    // One range serves both the search for the key and the toggle, so the note is the one under
    // the pointer.
    const auto range = stripRange();

    if (const int note = KeyboardStrip::keyAt (p, range); note >= 0)
    {
        notes.toggleKey (note, range, host.now());
        host.refreshNow();
    }
}

void NoteInput::pressNeck (juce::Point<float> p)
{
    host.takeKeyboardFocus();

    const auto& processor = host.processor();

    // The capo is put into the tuning first, as it is in the settings the model is built from.
    if (const auto place = Neck::placeAt (p, host.neckView(), capoed (processor.tuning(), processor.capo())))
    {
        notes.togglePosition (*place, host.now());
        host.refreshNow();
    }
}

//==============================================================================
bool NoteInput::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown())
        return false; // the host's and the app's shortcuts

    const int code = key.getKeyCode();
    // Lower-cased so that Shift or Caps Lock doesn't stop the octave keys.
    const int lower = (int)juce::CharacterFunctions::toLowerCase ((juce::juce_wchar)code);

    if (lower == input::octaveDownKey || lower == input::octaveUpKey)
    {
        notes.shiftOctave (lower == input::octaveDownKey ? -1 : +1);
        host.refreshNow();
        return true;
    }

    const int slot = input::typedSlot (code);

    if (slot < 0)
        return false;

    if (notes.typedDown (slot, host.now())) // false for the key's auto-repeat
        host.refreshNow();

    // A repeat counts as handled too, so it isn't passed on as an unused key.
    return true;
}

bool NoteInput::keyStateChanged()
{
    // JUCE doesn't say which key changed, so every typed slot is compared with the keyboard.
    return releaseTypedKeys (false);
}

void NoteInput::focusChanged (bool editorHasFocus)
{
    if (!editorHasFocus)
        releaseTypedKeys (true);
}

bool NoteInput::releaseTypedKeys (bool evenIfDown)
{
    bool released = false;

    // typedUp() stands left of the || so that it runs for every slot concerned, even once released
    // is true. With slots 0 and 2 sounding and only the key of slot 2 still down, slot 0 goes and
    // slot 2 stays, unless evenIfDown lets both go.
    for (int slot = 0; slot < input::typedKeyCount; ++slot)
        if (notes.typedIsDown (slot) && (evenIfDown || !juce::KeyPress::isKeyCurrentlyDown (input::typedKey (slot))))
            released = notes.typedUp (slot, host.now()) || released;

    // One refresh covers all the releases, so keys let go together vanish together.
    if (released)
        host.refreshNow();

    return released;
}

namespace
{
/** An interval label as a screen reader says it: "flat 7" rather than a music sign it may not know. */
juce::String spokenInterval (const std::string& label)
{
    return juce::String::fromUTF8 (label.c_str())
        .replace (juce::String::fromUTF8 (flatSign), "flat ")
        .replace (juce::String::fromUTF8 (sharpSign), "sharp ");
}

/** The fingers string by string from the low one, "x" for a string not played, then the barres. */
juce::String spokenFingers (const Fingers& fingers)
{
    juce::StringArray numbers;

    // Any negative number reads as "x", while 0 is spoken as it is: -1 3 2 0 1 0 gives "x 3 2 0 1
    // 0". A barre adds, for example, ", finger 1 barres fret 3".
    for (const int finger : fingers.numbers)
        numbers.add (finger < 0 ? juce::String ("x") : juce::String (finger));

    auto s = numbers.joinIntoString (" ");

    for (const auto& barre : fingers.barres)
        s << ", finger " << barre.finger << " barres fret " << barre.fret;

    return s;
}
} // namespace

//==============================================================================
void NoteInput::announceChanges()
{
    const auto& model = host.model();

    // Compared in place, so that a quiet pass allocates nothing.
    if (model.heldNotes() == announcedNotes && model.chordName() == announcedName && model.shape() == announcedShape)
        return;

    // Stored before announcing, so the next pass finds nothing new and stays silent until
    // something changes again.
    announcedNotes = model.heldNotes();
    announcedName = model.chordName();
    announcedShape = model.shape();
    stripInput.announce();
    neckInput.announce();
}

juce::String NoteInput::describeNotes (bool withTab) const
{
    const auto& model = host.model();
    const auto& held = model.heldNotes();

    // Also guards held.front() below, which needs at least one note.
    if (held.empty())
        return "Nothing held";

    const auto& p = host.processor();
    const int middleC = param::whole (p.value (param::middleC));
    const bool flats = param::isOn (p.value (param::flats));
    const auto scale = param::scaleOf (param::whole (p.value (param::key)), param::whole (p.value (param::scale)));
    const int labels = param::whole (p.value (param::markerLabels));
    juce::StringArray names, intervals;

    for (const int note : held)
    {
        names.add (juce::String (noteName (note, middleC, scale, flats)));
        // Each interval is named against the first held note and the chord.
        intervals.add (spokenInterval (intervalLabel (note, held.front(), model.chord(), scale)));
    }

    // A copy, so the appending below leaves the model's chord name alone.
    auto s = model.chordName();

    if (withTab && model.showsVoicing())
        s << (model.ownShape() ? ", your own shape " : ", shape ") << juce::String (model.shape().tab());

    s << ". Held: " << names.joinIntoString (" ");

    // Only the neck's text follows the marker labels. Fingers are read only while a voicing is
    // shown; otherwise the text ends with the held notes.
    if (withTab && labels == param::intervalLabels)
        s << ". Intervals: " << intervals.joinIntoString (", ");
    else if (withTab && labels == param::fingerLabels && model.showsVoicing())
        s << ". Fingers: " << spokenFingers (model.fingering());

    return s;
}

} // namespace fretlumen
