#pragma once

// The neck: the board with its wires, inlays, fret numbers and strings, the markers of
// what is shown and what fades, the muted strings, the tab and view captions, the link
// that brings a voicing outside the view into it, and which place a click on the neck
// hits. Message thread only.

#include "editor/EditorPart.h"

#include <functional>
#include <optional>

struct FretlumenEditorTestAccess;

namespace fretlumen
{

/** The caption that counts the shown positions a view leaves out. */
juce::String outsideCaption (int count);
/** The caption that says the string channels of so many strings are on, and which. */
juce::String stringModeCaption (int base, int strings = guitarStrings);

/** An invisible button over a painted caption, which the neck paints: it gives the
    caption a pointing cursor, a tooltip and a click. */
class CaptionLink final : public juce::Component, public juce::SettableTooltipClient
{
public:
    CaptionLink() { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

    std::function<void()> onClick;

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (onClick != nullptr && getLocalBounds().contains (e.getPosition()))
            onClick();
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CaptionLink)
};

class Neck final : public EditorPart
{
public:
    /** Adds the caption link to the editor. */
    Neck (EditorHost& host, juce::Component& editor);

    void paint (const PaintFrame&, Layer pass) const override;
    void layOut (const DesignSpace&) override;

    /** Follows what the model shows in the view: the link shows while a voicing lies outside it. */
    void update (const DisplayModel& model, const design::NeckView& view);

    /** The place a click at a design point plays, if any. */
    static std::optional<Position> placeAt (juce::Point<float> designPoint, const design::NeckView& view,
                                            const Tuning& tuning);

private:
    friend struct ::FretlumenEditorTestAccess; // lets tests click the link

    void board (const PaintFrame&) const;
    void woodGrain (const PaintFrame&) const;
    void nutAndWires (const PaintFrame&) const;
    void fretNumbersAndInlays (const PaintFrame&) const;
    void strings (const PaintFrame&) const;
    void capo (const PaintFrame&) const;
    void scaleDots (const PaintFrame&) const;
    void barres (const PaintFrame&) const;
    void markers (const PaintFrame&) const;
    void mutedStrings (const PaintFrame&) const;
    void tablature (const PaintFrame&) const;
    void visibility (const PaintFrame&) const;
    void offViewMarks (const PaintFrame&) const;

    /** A marker with its label, shown with the note labels or, labelAlways, in any case; ringed
        as outside the key's scale when outsideScale. Only for a level above 0 at an x in view:
        markers() leaves out the others. */
    void markerAt (const PaintFrame&, float x, int string, const juce::String& label, float level,
                   bool labelAlways = false, bool outsideScale = false) const;
    /** What the marker of a note says, as "Marker labels" chooses: its name, its interval, or the
        finger on its string (ofShape: the note belongs to the shape whose fingers are shown). */
    juce::String labelOf (const PaintFrame&, Position p, bool ofShape) const;
    /** The neck shows finger numbers: a shape is shown and Fingers is chosen. */
    static bool showsFingers (const PaintFrame&);

    EditorHost& host;
    CaptionLink outsideLink; // over "N positions outside this view": brings the voicing into view

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Neck)
};

} // namespace fretlumen
