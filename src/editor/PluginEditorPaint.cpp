/*
 * Draws the editor window as a still image with the changing regions painted over it. paint()
 * compares a key of everything the still part depends on with the stored one, redraws the image
 * only when they differ, copies it to the window and then paints the live regions directly. Both
 * steps run through a PaintPass, which carries the target, the settings and one clock reading, so
 * all fades in a picture agree. Later calls cover earlier ones, so the order within a layer
 * matters. paintEveryRegion() paints the same regions without reading or changing the stored
 * image.
 */
#include "editor/PluginEditor.h"


#include <algorithm>
#include <cmath>

// The editor's picture. Every coordinate is in the 1120 x 760 design space that
// paint() stretches onto the window; the functions below follow the paint order.

namespace
{
namespace design = fretlumen::design;
using fretlumen::colourOf;

// Plain ints, because text() takes its justification as an int and builds the JUCE object itself.
constexpr int centredLeft = juce::Justification::centredLeft;
constexpr int centredRight = juce::Justification::centredRight;
constexpr int centred = juce::Justification::centred;

//==============================================================================
/** Every caption of the editor goes through here: the one place that builds a font. */
void text (juce::Graphics& g, const juce::String& s, float x, float y, float w, float h, float size,
           juce::Colour colour, int justification)
{
    // The colour stays set in g afterwards, so a caller that goes on drawing shapes must set its
    // own again.
    g.setColour (colour);
    g.setFont (fretlumen::fontOfHeight (size));
    // The final true lets JUCE shorten a caption that is too long for its box with an ellipsis.
    g.drawText (s, juce::Rectangle<float> (x, y, w, h), juce::Justification (justification), true);
}

// Uses whatever colour or gradient is current in g, so the caller sets that first.
void fill (juce::Graphics& g, design::Rect r, float corner)
{
    g.fillRoundedRectangle (r.x, r.y, r.w, r.h, corner);
}

using Settings = fretlumen::PaintSettings;

/** Everything the backdrop depends on: the size in pixels, the neck view, the names, the tuning. */
std::array<float, 14> backdropKeyOf (const Settings& s, int width, int height, float pixelScale)
{
    // Eight values fill the front, indices 0 to 7, and the six string pitches are copied to the
    // back, indices 8 to 13. A further value needs a larger array here and in backdropKey, or the
    // copy would overwrite it.
    std::array<float, 14> key{ (float)width,
                               (float)height,
                               pixelScale,
                               (float)s.view.span,
                               (float)s.view.first,
                               s.view.mirrored ? 1.0f : 0.0f,
                               s.flats ? 1.0f : 0.0f,
                               (float)s.middleC };
    std::copy (s.tuning.begin(), s.tuning.end(), key.end() - (std::ptrdiff_t)s.tuning.size());
    return key;
}

} // namespace

//==============================================================================
/** One paint pass, region by region in the order they are painted. */
struct FretlumenEditor::PaintPass
{
    // The pass holds references only, so the editor, the graphics context and the settings must
    // outlive it. Being nested in the editor, it can read the editor's private members.
    const FretlumenEditor& editor;
    juce::Graphics& g;
    const Settings& settings;
    // The backdrop pass leaves this at zero, which works because no region of that layer reads the
    // time.
    double now = 0.0;

    const fretlumen::DisplayModel& model() const { return editor.displayModel; }
    const design::NeckView& view() const { return settings.view; }

    // Spells a note with the user's middle C and sharp or flat choice; both are in the backdrop
    // key, so captions in the still image follow a change.
    juce::String noteName (int note) const
    {
        return juce::String (fretlumen::noteName (note, settings.middleC, settings.flats));
    }

    //==============================================================================
    void background() const
    {
        // fillAll() covers the whole clip area first, then the gradient goes over the design
        // rectangle, ending at the bottom in the same colour as the fill.
        const auto windowFill = colourOf (design::colour::windowFill);
        g.fillAll (windowFill);
        g.setGradientFill (juce::ColourGradient (colourOf (design::colour::gradientTop), 0.0f, 0.0f, windowFill, 0.0f,
                                                 (float)design::height, false));
        g.fillRect (0.0f, 0.0f, (float)design::width, (float)design::height);
    }

    void dividers() const
    {
        g.setColour (colourOf (design::colour::divider));

        // The lines run from 25 to 1095, which leaves the same margin of 25 on both sides of the
        // 1120 wide design.
        for (const float y : { 72.0f, 127.0f, 583.0f, 645.0f, 697.0f })
            g.drawLine (25.0f, y, 1095.0f, y, 1.0f);
    }

    /** A four-key keyboard sprouting six strings. */
    void logo() const
    {
        g.setColour (fretlumen::cream);

        for (const float x : { 31.0f, 41.0f, 51.0f, 61.0f })
            g.fillRoundedRectangle (x, 23.0f, 7.0f, 33.0f, 1.0f);

        g.setColour (colourOf (design::colour::logoBlackKey));

        // Each black key starts on the last unit of a white key and ends where the next begins:
        // the first spans 37 to 41, between white keys at 31 to 38 and 41 to 48.
        for (const float x : { 37.0f, 47.0f, 57.0f })
            g.fillRect (x, 23.0f, 4.0f, 19.0f);

        // Left and right y of each string. They lie 6 apart at the keyboard and 7 apart at the far
        // end, so the strings fan out slightly.
        const float ends[6][2] = { { 25, 21 }, { 31, 28 }, { 37, 35 }, { 43, 42 }, { 49, 49 }, { 55, 56 } };

        for (int i = 0; i < 6; ++i)
        {
            g.setColour (i % 2 == 0 ? fretlumen::cream : fretlumen::amber);
            g.drawLine (73.0f, ends[i][0], 111.0f, ends[i][1], 1.0f);
        }
    }

    void name() const
    {
        text (g, "FRETLUMEN", 135, 12, 620, 42, 35, fretlumen::cream, centredLeft);
        text (g, "T A M B E R L U N E   A U D I O", 138, 51, 590, 15, 10, fretlumen::stone, centredLeft);
    }

    void activityLight() const
    {
        // Same test as the one repaintWhatChanged() uses to request this region, so the light and
        // its repaint switch at the same limit.
        const bool lit = now - editor.processorRef.lastEventTime.load() < design::activityMs;
        g.setColour (colourOf (lit ? design::colour::lightOn : design::colour::lightOff));
        g.fillEllipse (fretlumen::rectOf (design::activityLight));
    }

    void activityCaption() const { text (g, "MIDI IN", 995, 24, 90, 27, 13, fretlumen::cream, centredLeft); }

    void tuningLabel() const { text (g, "TUNING", 29, 85, 65, 29, 10, fretlumen::stone, centredLeft); }

    /** The chord held, or the last one fading out with the last released note. */
    void headline() const
    {
        // The chord name fades by its alpha; once the level reaches zero the prompt takes its
        // place at full strength.
        if (const float level = model().headlineLevel (now); level > 0.0f)
            text (g, model().chordName(), 34, 139, 620, 42, 31, fretlumen::cream.withAlpha (level), centredLeft);
        else
            text (g, "Play your keyboard", 34, 139, 620, 42, 31, fretlumen::cream, centredLeft);
    }

    void heldLine() const
    {
        // The filter notice takes the whole line and hides the held notes, since a player whose
        // notes are dropped would otherwise see no reason for the silence on the neck.
        if (editor.filterNotice.isNotEmpty())
        {
            text (g, editor.filterNotice, 35, 185, 705, 26, 13, fretlumen::amber, centredLeft);
            return;
        }

        // The duration is plain text here and again in footer(), so a change of the fade time has
        // to be carried into both.
        juce::String s = "Notes glow while held, then dissolve over 0.5 seconds.";

        if (!model().heldNotes().empty())
        {
            juce::StringArray names;

            for (const int note : model().heldNotes())
                names.add (noteName (note));

            s = "Held: " + names.joinIntoString ("  ");
        }

        text (g, s, 35, 185, 705, 26, 13, fretlumen::stone, centredLeft);
    }

    void secondLine() const
    {
        // Other chord names replace the status text, but the colour still comes from the status.
        // The test is on its first word, so rewording a status that starts with "Outside" would
        // lose the amber.
        const auto& status = model().status();
        const auto s = model().otherChords().isNotEmpty() ? "Also: " + model().otherChords() : status;
        const auto colour = status.startsWith ("Outside") ? fretlumen::amber : fretlumen::stone;
        text (g, s, 35, 214, 700, 23, 12, colour, centredLeft);
    }

    void voicingCounter() const
    {
        if (!model().showsSuggestedVoicing())
            return;

        // The index counts from zero and the caption from one: index 0 of 5 shapes reads "1 / 5".
        const auto s = juce::String (model().shapeIndex() + 1) + " / " + juce::String ((int)model().shapes().size());
        text (g, s, 1008, 193, 77, 27, 12, fretlumen::stone, centred);
    }

    //==============================================================================
    void board() const
    {
        const auto& b = design::board;
        // The gradient runs straight down, from the top edge of the board to its bottom edge, and
        // becomes the current fill that fill() paints with.
        g.setGradientFill (juce::ColourGradient (colourOf (design::colour::boardTop), b.x, b.y,
                                                 colourOf (design::colour::boardBottom), b.x, b.bottom(), false));
        fill (g, b, 7.0f);
    }

    void woodGrain() const
    {
        const auto grain = colourOf (design::colour::grain);

        // Seventy lines, 3.4 apart, run from y 247 to about 481.6. The sine moves each right end
        // by at most 3 units, so the grain looks irregular yet comes out the same on every redraw.
        // Every third line is a little stronger.
        for (int i = 0; i < 70; ++i)
        {
            const float y0 = 247.0f + 3.4f * (float)i;
            g.setColour (grain.withAlpha (i % 3 == 0 ? 0.06f : 0.025f));
            g.drawLine (111.0f, y0, 1009.0f, y0 + 3.0f * std::sin (1.7f * (float)i), 0.8f);
        }
    }

    void nutAndWires() const
    {
        const auto wire = colourOf (design::colour::wire);

        // Only a view that starts at fret 1 shows the nut itself; otherwise the line is a wire.
        const bool nut = view().first == 1;
        g.setColour (nut ? fretlumen::cream : wire);
        const float x0 = view().mirror (view().wireLine (0));
        g.drawLine (x0, design::wireTop, x0, design::wireBottom, nut ? 5.0f : 2.0f);

        g.setColour (wire);

        for (int k = 1; k <= view().span; ++k)
        {
            const float x = view().mirror (view().wireLine (k));
            g.drawLine (x, design::wireTop, x, design::wireBottom, 2.0f);
        }
    }

    void fretNumbersAndInlays() const
    {
        const auto inlay = colourOf (design::colour::inlay).withAlpha (0.5f);

        for (int f = view().first; f < view().first + view().span; ++f)
        {
            const float x = view().fretX (f);
            // The box is 32 wide and starts 16 before x, which centres the number on its fret. The
            // smaller size is for the view that shows all frets.
            text (g, juce::String (f), x - 16.0f, 493, 32, 24, view().showsAll() ? 10.0f : 12.0f, fretlumen::stone,
                  centred);

            // A column past the highest fret still gets its number but no inlay.
            if (f > fretlumen::highestFret)
                continue;

            // Set again for each fret, because text() has just left the caption colour in g.
            g.setColour (inlay);

            // The dots repeat every twelve frets: fret 15 gives 3 and gets one dot, while 12 and
            // 24 give 0 and get two.
            switch (f % 12)
            {
            case 3:
            case 5:
            case 7:
            case 9:
                g.fillEllipse (x - 3.0f, 363.0f, 6.0f, 6.0f);
                break;
            case 0:
                g.fillEllipse (x - 3.0f, 322.0f, 6.0f, 6.0f);
                g.fillEllipse (x - 3.0f, 405.0f, 6.0f, 6.0f);
                break;
            default:
                break;
            }
        }
    }

    void strings() const
    {
        // In a mirrored view the string names move to the right of the neck.
        const float nameX = view().mirrored ? 1084.0f : 26.0f;

        for (int s = 0; s < 6; ++s)
        {
            const float y = design::stringY (s);
            g.setColour (colourOf (design::colour::string));
            // Index 0 is the lowest string and gets the thickest line, 0.7 + 0.28 * 5 = 2.1; index
            // 5 gets 0.7.
            g.drawLine (design::stringLeft, y, design::stringRight, y, 0.7f + 0.28f * (float)(5 - s));
            text (g, juce::String (fretlumen::pitchName (settings.tuning[(size_t)s], settings.flats)), nameX,
                  y - 12.0f, 32, 24, 14, fretlumen::cream, centred);
        }
    }

    // Draws one note on the neck at a level from 0 (gone) to 1 (held). Glow, body, ring and label
    // all scale their alpha by the level, so the marker dissolves as a whole.
    void marker (fretlumen::Position p, float level) const
    {
        const float x = view().fretX (p.fret);

        // Callers pass positions without checking the view; those that fall outside it are dropped
        // here.
        if (level <= 0.0f || design::outsideView (x))
            return;

        const float y = design::stringY (p.string);
        const float r = view().markerRadius();

        // Four translucent discs pile up into a glow that is densest next to the marker.
        for (const float d : { 12.0f, 9.0f, 6.0f, 3.0f })
        {
            // At full level one disc adds 0.025. Next to the ring all four overlap, 1 - 0.975^4,
            // or about 0.096.
            g.setColour (fretlumen::amber.withAlpha (level * 0.025f));
            g.fillEllipse (x - r - d, y - r - d, 2.0f * (r + d), 2.0f * (r + d));
        }

        g.setColour (colourOf (design::colour::markerBody).withAlpha (level * 0.95f));
        g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
        g.setColour (fretlumen::amber.withAlpha (level));
        g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, 1.7f);

        if (settings.labels)
            text (g, noteName (p.note), x - r - 5.0f, y - 11.0f, 2.0f * r + 10.0f, 22.0f,
                  view().showsAll() ? 10.0f : 13.0f, fretlumen::cream.withAlpha (level), centred);
    }

    void markers() const
    {
        // Without a voicing to show, every pitch is drawn at every place, fading ones included.
        if (model().showsEveryPosition())
        {
            // Goes through all MIDI notes, 0 to 127, and skips the silent ones before looking up
            // their places on the strings.
            for (int n = 0; n < 128; ++n)
            {
                const float level = model().levelOf (n, now);

                if (level <= 0.0f)
                    continue;

                for (const auto& p : fretlumen::positions (n, settings.tuning))
                    marker (p, level);
            }

            return;
        }

        // Fading trails go first, so a held note at the same place is drawn on top at full
        // strength.
        for (const auto& trail : model().trails())
            marker (trail.position, design::fadeLevel (now, trail.releasedAt));

        for (const auto& p : model().shown())
            marker (p, 1.0f);
    }

    void mutedStrings() const
    {
        if (!model().showsVoicing())
            return;

        // A negative fret in the shape marks a string that is not played. The x is centred on the
        // place of fret 0.
        for (int s = 0; s < 6; ++s)
            if (model().shape().frets[(size_t)s] < 0)
                text (g, "x", view().fretX (0) - 12.0f, design::stringY (s) - 14.0f, 24, 28, 20, fretlumen::stone,
                      centred);
    }

    void tablature() const
    {
        juce::String s = "Play a note or chord";

        // Held notes without a voicing to show are drawn at each matching place, so there is no
        // single tab to print and a sentence stands in for it.
        if (!model().heldNotes().empty())
            s = model().showsVoicing() ? juce::String (model().shape().tab())
                                       : juce::String ("Every matching exact pitch");

        text (g, s, 32, 536, 350, 29, 14, fretlumen::cream, centredLeft);
    }

    void visibility() const
    {
        // A count above zero replaces the legend with an amber warning about notes the current
        // view cannot show.
        if (const int outside = model().outsideOf (view()); outside > 0)
            text (g, fretlumen::outsideCaption (outside), 732, 535, 358, 29, 11, fretlumen::amber, centredRight);
        else
            text (g, "Solid = held   /   Fading = released", 732, 535, 358, 29, 11, fretlumen::stone, centredRight);
    }

    //==============================================================================
    void tuningCaptions() const
    {
        text (g, "CUSTOM OPEN STRINGS  /  MIDI NOTE NUMBERS", 33, 585, 800, 17, 9, fretlumen::stone, centredLeft);

        // Guitarists number strings from the top, so the lowest string (index 0) is string 6.
        for (int j = 0; j < 6; ++j)
        {
            // Index 0 reads "6: " at x 34 and index 5 reads "1: " at x 844. Each caption takes 78
            // of its 162 units.
            const auto s = juce::String (6 - j) + ": " + noteName (settings.tuning[(size_t)j]);
            text (g, s, 34.0f + 162.0f * (float)j, 605, 78, 25, 12, fretlumen::cream, centredRight);
        }
    }

    void keyboardCaption() const { text (g, "KEYBOARD INPUT", 34, 647, 220, 13, 8, fretlumen::stone, centredLeft); }

    void keyboard() const
    {
        // Both ends are included in the range.
        const auto [lo, hi] = editor.stripRange();

        int whiteKeys = 0;

        // The white keys are counted first, because the place of each key depends on how many
        // share the strip. Notes 60 to 72 give 8.
        for (int n = lo; n <= hi; ++n)
            if (!design::isBlackKey (n))
                ++whiteKeys;

        const auto whiteKey = colourOf (design::colour::whiteKey);
        const auto octaveLabel = colourOf (design::colour::octaveLabel);
        int i = 0;

        for (int n = lo; n <= hi; ++n)
        {
            if (design::isBlackKey (n))
                continue;

            const auto key = design::whiteKey (i, whiteKeys);
            // Level 0 leaves the key its own colour, level 1 turns it fully amber, and a released
            // key blends back between them.
            g.setColour (whiteKey.interpolatedWith (fretlumen::amber, model().levelOf (n, now)));
            fill (g, key, 2.0f);

            if (n % 12 == 0) // octave labels always in sharp spelling: they name only Cs
                text (g, juce::String (fretlumen::noteName (n, settings.middleC, false)), key.x, 679, key.w, 10, 7,
                      octaveLabel, centred);
            // i counts white keys only, as black keys skip this step: starting from note 60, note
            // 64 has i = 2.
            ++i;
        }

        // Black keys go over the white keys' edges, so they come second.
        const auto blackKey = colourOf (design::colour::blackKey);
        // The second pass counts the white keys again from zero, so that i means the same key as
        // in the first.
        i = 0;

        for (int n = lo; n <= hi; ++n)
        {
            if (design::isBlackKey (n))
                continue;

            // A black key is reached from the white key below it: from note 62, with i = 1, note
            // 63 is drawn. The test against hi keeps the strip from drawing a key beyond its
            // range.
            if (n < hi && design::isBlackKey (n + 1))
            {
                g.setColour (blackKey.interpolatedWith (fretlumen::amber, model().levelOf (n + 1, now)));
                fill (g, design::blackKeyAfter (i, whiteKeys), 1.0f);
            }
            ++i;
        }
    }

    /** How to play with the computer keyboard, and the octave the typing row plays. */
    void typingCaption() const
    {
        // octave() is passed on as a note number, so the caption shows a note name, in sharp
        // spelling whatever the user's choice.
        const auto octave = juce::String (fretlumen::noteName (editor.editorNotes.octave(), settings.middleC, false));
        text (g, "TYPE A-K   OCTAVE " + octave + " (Z / X)", 120, 647, 300, 13, 8, fretlumen::stone, centredLeft);
    }

    void footer() const
    {
        text (g, "RELEASE FADE  0.50 s", 419, 709, 232, 29, 12, fretlumen::teal, centredLeft);
        text (g, "SILENT MIDI VISUALIZER", 671, 709, 270, 29, 10, fretlumen::stone, centredRight);
        text (g, "Exact pitches. Your instrument sound stays unchanged.", 35, 743, 1045, 13, 9, fretlumen::stone,
              centred);
    }

    //==============================================================================
    // The picture is two layers. The backdrop holds every region that changes only with
    // the size, the neck view, the tuning and the note names; nothing of the live layer
    // lies under any of it, so drawing the backdrop first from its image and the live
    // regions over it gives the picture of painting all regions in their order.

    void backdropLayer() const
    {
        // Must come first, as it covers the whole picture. A region may join this layer only if
        // all it reads is in backdropKeyOf(); otherwise the stored image would go on showing its
        // old state.
        background();
        dividers();
        logo();
        name();
        activityCaption();
        tuningLabel();

        // The neck is built from the bottom up: board, grain, wires, inlays, then the strings
        // across them.
        board();
        woodGrain();
        nutAndWires();
        fretNumbersAndInlays();
        strings();

        tuningCaptions();
        keyboardCaption();
        footer();
    }

    /** Every region in paint order without the backdrop image: the picture the two layers must equal. */
    void everyRegion() const
    {
        background();
        dividers();
        logo();
        name();
        activityLight();
        activityCaption();
        tuningLabel();
        headline();
        heldLine();
        secondLine();
        voicingCounter();

        board();
        woodGrain();
        nutAndWires();
        fretNumbersAndInlays();
        strings();
        // Markers belong above the strings. A new region has to be listed here and in exactly one
        // of the two layers, or the two pictures would differ.
        markers();
        mutedStrings();
        tablature();
        visibility();

        tuningCaptions();
        keyboardCaption();
        typingCaption();
        keyboard();
        footer();
    }

    // Painted on every call of paint(), so whatever depends on the clock, the notes or the filter
    // notice belongs here.
    void liveLayer() const
    {
        activityLight();
        headline();
        heldLine();
        secondLine();
        voicingCounter();

        markers();
        mutedStrings();
        tablature();
        visibility();

        keyboard();
        typingCaption();
    }
};

//==============================================================================
void FretlumenEditor::paint (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved (g);
    // Width and height scale separately, so the picture always fills the window: 1680 x 1140 gives
    // 1.5 both ways, 1680 x 760 gives 1.5 and 1.
    const auto designScale = juce::AffineTransform::scale ((float)getWidth() / (float)design::width,
                                                           (float)getHeight() / (float)design::height);
    const auto now = clock(); // one clock reading for the whole picture
    const auto settings = paintSettings();

    // The backdrop is drawn at the device's pixel size, so showing it is a plain copy.
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto key = backdropKeyOf (settings, getWidth(), getHeight(), pixelScale);

    // Exact comparison of floats is enough, since unchanged inputs give the same values again. The
    // validity test covers the first paint, when there is no image yet.
    if (key != backdropKey || !backdrop.isValid())
    {
        // At a pixel scale of 2, a 1120 x 760 window gets a 2240 x 1520 image. The lower limit of
        // 1 keeps the image valid when the window has no size, and the false skips clearing, as
        // background() fills it all.
        backdrop = juce::Image (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float)getWidth() * pixelScale)),
                                juce::jmax (1, juce::roundToInt ((float)getHeight() * pixelScale)), false);
        juce::Graphics bg (backdrop);
        // Takes design units to window units and then to device pixels.
        bg.addTransform (designScale.scaled (pixelScale));
        PaintPass{ *this, bg, settings }.backdropLayer();
        backdropKey = key;
    }

    // JUCE draws images with the current opacity, so it is set to full first.
    g.setOpacity (1.0f);
    // Must run before the design transform is added: the image already holds the scaled picture
    // and only needs its pixel scale undone.
    g.drawImageTransformed (backdrop, juce::AffineTransform::scale (1.0f / pixelScale));

    g.addTransform (designScale);
    PaintPass{ *this, g, settings, now }.liveLayer();
}

void FretlumenEditor::paintEveryRegion (juce::Graphics& g) const
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::scale ((float)getWidth() / (float)design::width,
                                                  (float)getHeight() / (float)design::height));
    const auto settings = paintSettings();
    // The clock is read once here too, so all fades are measured at the same moment.
    PaintPass{ *this, g, settings, clock() }.everyRegion();
}
