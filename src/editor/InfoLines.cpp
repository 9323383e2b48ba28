/*
 * Draws four lines of text on the live layer, reading everything from the frame's model and notice
 * and keeping no state of its own. The paint method hands a fixed table of regions to
 * paintRegions, and each region picks its own wording and colour.
 */
#include "editor/InfoLines.h"

#include "editor/DisplayModel.h"
#include "editor/Painting.h"

namespace fretlumen
{

void InfoLines::paint (const PaintFrame& frame, Layer pass) const
{
    static constexpr Region<InfoLines> regions[] = {
        { Layer::live, &InfoLines::headline },
        { Layer::live, &InfoLines::heldLine },
        { Layer::live, &InfoLines::secondLine },
        { Layer::live, &InfoLines::voicingCounter },
    };
    paintRegions (*this, regions, frame, pass);
}

/** The chord held, or the last one fading out with the last released note. */
void InfoLines::headline (const PaintFrame& f) const
{
    // The prompt returns only when the level has reached zero, so a released chord keeps its name
    // here while it dissolves.
    if (const float level = f.model.headlineLevel (f.now); level > 0.0f)
        text (f.g, f.model.chordName(), 34, 139, 620, 42, 31, cream.withAlpha (level), centredLeft);
    else
        text (f.g, "Play your keyboard", 34, 139, 620, 42, 31, cream, centredLeft);
}

void InfoLines::heldLine (const PaintFrame& f) const
{
    if (f.notice.isNotEmpty())
    {
        text (f.g, f.notice, 35, 185, 705, 26, 13, amber, centredLeft);
        return;
    }

    // Divided by a double to keep the decimal: a fade of 2500 ms would read 2.5 seconds.
    juce::String s =
        "Notes glow while held, then dissolve over " + juce::String (design::fadeMs / 1000.0, 1) + " seconds.";

    if (!f.model.heldNotes().empty())
    {
        juce::StringArray names;

        for (const int note : f.model.heldNotes())
            names.add (f.noteName (note));

        s = "Held: " + names.joinIntoString ("  ");
    }

    text (f.g, s, 35, 185, 705, 26, 13, stone, centredLeft);
}

void InfoLines::secondLine (const PaintFrame& f) const
{
    const auto& status = f.model.status();
    // The status gives way to the other names, but the colour below is chosen independently, so an
    // "Also:" line can be amber too.
    const auto s = f.model.otherChords().isNotEmpty() ? "Also: " + f.model.otherChords() : status;
    const auto colour = f.model.outsideGuitarRange() ? amber : stone;
    text (f.g, s, 35, 214, 700, 23, 12, colour, centredLeft);
}

void InfoLines::voicingCounter (const PaintFrame& f) const
{
    if (!f.model.showsSuggestedVoicing())
        return;

    // The index counts from zero, so index 0 of five shapes reads 1 / 5.
    const auto s = juce::String (f.model.shapeIndex() + 1) + " / " + juce::String ((int)f.model.shapes().size());
    text (f.g, s, 1008, 193, 77, 27, 12, stone, centred);
}

} // namespace fretlumen
