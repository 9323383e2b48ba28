#pragma once

// The note input: the notes the user plays in the editor itself, with the pointer on
// the keyboard strip and the neck and with the typing row of the computer keyboard.
// It owns those notes (never saved, never seen by the audio thread) and the two
// transparent overlays that take the clicks and tell a screen reader what is held.
// It paints nothing. Message thread only.

#include "core/EditorNotes.h"
#include "editor/EditorPart.h"

#include <functional>
#include <memory>
#include <vector>

struct FretlumenEditorTestAccess;

namespace fretlumen
{

/** A transparent child over a painted region that takes the clicks on it and tells a
    screen reader what the region shows. */
class InputOverlay final : public juce::Component
{
public:
    /** title and help are what a screen reader announces for the region. */
    InputOverlay (const juce::String& title, const juce::String& help);

    /** A press at a point in the parent's pixels. */
    std::function<void (juce::Point<float> pixel)> onPress;
    /** What the region shows now, as a screen reader reads it. */
    std::function<juce::String()> describe;

    void mouseDown (const juce::MouseEvent&) override;

    /** Tells a screen reader that what describe() gives has changed. */
    void announce();

    // Public so that tests can look at what a screen reader is given.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputOverlay)
};

//==============================================================================
class NoteInput final : public EditorPart
{
public:
    /** Adds the two overlays to the editor. */
    NoteInput (EditorHost& host, juce::Component& editor);

    void paint (const PaintFrame&, Layer) const override {}
    void layOut (const DesignSpace&) override;

    /** Keys of the editor, which forwards them here. */
    bool keyPressed (const juce::KeyPress&);
    bool keyStateChanged();
    /** With the focus gone elsewhere no key-up reaches the editor: every typed note goes. */
    void focusChanged (bool editorHasFocus);

    /** The processor's notes and the editor's as the one snapshot the model reads. */
    Snapshot merged (const Snapshot& midi) const { return merge (midi, notes.visuals()); }
    /** The places clicked on the neck, a fret per string. */
    const Shape& pins() const { return notes.pins(); }
    /** The range the keyboard strip shows: frozen while clicked keys are latched. */
    input::KeyRange stripRange() const;
    /** The note of the typing row's first key. */
    int typingOctave() const { return notes.octave(); }

    /** The neck has so many strings: the pins follow, and the clicks take that many. */
    void followStrings (int count);

    /** Forgets every note at once (the CLEAR button). */
    void reset() { notes.reset(); }
    /** Tells a screen reader when the held notes, their name or the shape changed. */
    void announceChanges();

private:
    friend struct ::FretlumenEditorTestAccess; // lets tests click the overlays and read the notes

    void pressStrip (juce::Point<float> designPoint);
    void pressNeck (juce::Point<float> designPoint);
    /** Releases the typed notes whose keys are up (or all of them); true when one was. */
    bool releaseTypedKeys (bool evenIfDown);
    juce::String describeNotes (bool withTab) const;

    EditorHost& host;
    DesignSpace space{ design::width, design::height };
    int strings = guitarStrings;
    EditorNotes notes;

    InputOverlay stripInput{ "Keyboard strip", "Click a key to hold its note, click it again to release it. "
                                               "While the window has focus, A to K play an octave, Z and X "
                                               "move it." };
    InputOverlay neckInput{ "Guitar neck", "Click a string at a fret, or beside the nut for the open "
                                           "string, to hold that note; click it again to release it." };

    // What a screen reader was last told.
    std::vector<int> announcedNotes;
    juce::String announcedName;
    Shape announcedShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteInput)
};

} // namespace fretlumen
