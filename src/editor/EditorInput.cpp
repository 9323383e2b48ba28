#include "editor/EditorInput.h"

#include "core/Design.h"
#include "plugin/Parameters.h"
#include "editor/PluginEditor.h"

// Notes the user plays in the editor: clicks on the keyboard strip and the neck, and
// the typing row of the computer keyboard. They live in the editor's own note tracker
// on the message thread; each refresh pass merges them with the processor's snapshot
// into the one snapshot the display model reads, so they show with no audio running.

namespace
{
namespace design = fretlumen::design;
namespace input = fretlumen::input;
namespace param = fretlumen::param;

/** A screen reader's view of what a region shows: read-only text. */
class DescribedValue final : public juce::AccessibilityTextValueInterface
{
public:
    explicit DescribedValue (fretlumen::InputOverlay& o) : overlay (o) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override
    {
        return overlay.describe ? overlay.describe() : juce::String();
    }
    void setValueAsString (const juce::String&) override {}

private:
    fretlumen::InputOverlay& overlay;
};

} // namespace

//==============================================================================
fretlumen::InputOverlay::InputOverlay (const juce::String& title, const juce::String& help)
{
    setTitle (title);
    setDescription (help);
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false); // the editor takes the typing
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void fretlumen::InputOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto* parent = getParentComponent();

    if (!onPress || e.mods.isPopupMenu() || parent == nullptr || parent->getWidth() <= 0 || parent->getHeight() <= 0)
        return;

    const auto at = e.position + getPosition().toFloat(); // in the parent's pixels
    onPress (at.x * (float)design::width / (float)parent->getWidth(),
             at.y * (float)design::height / (float)parent->getHeight());
}

void fretlumen::InputOverlay::announce()
{
    if (auto* handler = getAccessibilityHandler()) // none while the window is not on screen
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

std::unique_ptr<juce::AccessibilityHandler> fretlumen::InputOverlay::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::group, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{
            std::unique_ptr<juce::AccessibilityValueInterface> (std::make_unique<DescribedValue> (*this)) });
}

//==============================================================================
void FretlumenEditor::setUpInput()
{
    setWantsKeyboardFocus (true); // the typing row plays notes

    addAndMakeVisible (stripInput);
    addAndMakeVisible (neckInput);
    stripInput.onPress = [this] (float x, float y) { pressStrip (x, y); };
    neckInput.onPress = [this] (float x, float y) { pressNeck (x, y); };
    stripInput.describe = [this] { return describeNotes (false); };
    neckInput.describe = [this] { return describeNotes (true); };
}

void FretlumenEditor::placeInputOverlays()
{
    place (stripInput, design::keyboardStrip);
    place (neckInput, design::neckInput);
}

void FretlumenEditor::mergeNotes()
{
    displayModel.snapshot = fretlumen::merge (midiSnapshot, editorNotes.visuals());
}

void FretlumenEditor::inputChanged()
{
    refresh(); // which repaints what the change shows
}

fretlumen::input::KeyRange FretlumenEditor::stripRange() const
{
    return editorNotes.stripRange (displayModel.heldNotes());
}

//==============================================================================
void FretlumenEditor::pressStrip (float x, float y)
{
    grabKeyboardFocus(); // so that typing plays on from here

    const auto range = stripRange();

    if (const int note = input::keyAt (x, y, range); note >= 0)
    {
        editorNotes.toggleKey (note, range, clock());
        inputChanged();
    }
}

void FretlumenEditor::pressNeck (float x, float y)
{
    grabKeyboardFocus();

    if (const auto p = input::positionAt (x, y, neckView(), processorRef.tuning()))
    {
        editorNotes.togglePosition (*p, clock());
        inputChanged();
    }
}

//==============================================================================
bool FretlumenEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown())
        return false; // the host's and the app's shortcuts

    const int code = key.getKeyCode();
    const int lower = (int)juce::CharacterFunctions::toLowerCase ((juce::juce_wchar)code);

    if (lower == input::octaveDownKey || lower == input::octaveUpKey)
    {
        editorNotes.shiftOctave (lower == input::octaveDownKey ? -1 : +1);
        inputChanged();
        return true;
    }

    const int slot = input::typedSlot (code);

    if (slot < 0)
        return false;

    if (editorNotes.typedDown (slot, clock())) // false for the key's auto-repeat
        inputChanged();

    return true;
}

bool FretlumenEditor::keyStateChanged (bool)
{
    return releaseTypedKeys (false);
}

void FretlumenEditor::focusOfChildComponentChanged (FocusChangeType)
{
    // With the focus gone elsewhere no key-up reaches the editor: let every typed note go.
    if (!hasKeyboardFocus (true))
        releaseTypedKeys (true);
}

bool FretlumenEditor::releaseTypedKeys (bool evenIfDown)
{
    bool released = false;

    for (int slot = 0; slot < input::typedKeyCount; ++slot)
        if (editorNotes.typedIsDown (slot) &&
            (evenIfDown || !juce::KeyPress::isKeyCurrentlyDown (input::typedKey (slot))))
            released = editorNotes.typedUp (slot, clock()) || released;

    if (released)
        inputChanged();

    return released;
}

//==============================================================================
void FretlumenEditor::announceNotes()
{
    // Compared in place, so that a quiet pass allocates nothing.
    if (displayModel.heldNotes() == announcedNotes && displayModel.chordName() == announcedName &&
        displayModel.shape() == announcedShape)
        return;

    announcedNotes = displayModel.heldNotes();
    announcedName = displayModel.chordName();
    announcedShape = displayModel.shape();
    stripInput.announce();
    neckInput.announce();
}

juce::String FretlumenEditor::describeNotes (bool withTab) const
{
    const auto& held = displayModel.heldNotes();

    if (held.empty())
        return "Nothing held";

    const int middleC = param::whole (processorRef.value (param::middleC));
    const bool flats = param::isOn (processorRef.value (param::flats));
    juce::StringArray names;

    for (const int note : held)
        names.add (juce::String (fretlumen::noteName (note, middleC, flats)));

    auto s = displayModel.chordName();

    if (withTab && displayModel.showsVoicing())
        s << (displayModel.ownShape() ? ", your own shape " : ", shape ") << juce::String (displayModel.shape().tab());

    return s + ". Held: " + names.joinIntoString (" ");
}
