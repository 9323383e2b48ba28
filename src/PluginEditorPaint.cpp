/*
 * Draws the editor's window in fixed design coordinates and stretches the result to the real size.
 * paint() takes one clock reading and one tuning, redraws a cached backdrop image when its key has
 * changed, copies that image to the screen and draws the live regions over it. The regions are
 * methods of PaintPass that read the editor's state and the processor's parameters without
 * changing them. Neck geometry comes from NeckView, which turns a fret into an x, and from
 * stringY(). Whatever a backdrop region depends on must be in the key, or a stale image stays up.
 */
#include "PluginEditor.h"

#include <algorithm>
#include <cmath>

// The editor's picture. Every coordinate is in the 1120 x 760 design space that
// paint() stretches onto the window; the functions below follow the paint order.

namespace
{

//==============================================================================
constexpr float designWidth = 1120.0f;
constexpr float designHeight = 760.0f;
// Far enough left for outsideView() to reject it. It is returned without mirroring, since
// mirroring would only move it to the other far side.
constexpr float offView = -10000.0f; // fretX of a fret the view does not show

// The neck.
constexpr float boardLeft = 110.0f, boardTop = 245.0f, boardWidth = 900.0f, boardHeight = 243.0f;
constexpr float wireTop = 246.0f, wireBottom = 487.0f;
// Centre of the open-string markers, left of the board's edge at 110. Mirrored it becomes 1044,
// right of the edge at 1010.
constexpr float openColumn = 76.0f;
constexpr float stringLeft = 109.0f, stringRight = 1011.0f;

// Literal colours of the picture; the palette shared with the controls is in the header.
const juce::Colour windowFill{ 0xFF111415u };
const juce::Colour gradientTop{ 0xFF222526u };
const juce::Colour divider{ 0xFF42413Bu };
const juce::Colour logoBlackKey{ 0xFF161818u };
const juce::Colour lightOn{ 0xFFA6ED72u }, lightOff{ 0xFF475143u };
const juce::Colour boardTopColour{ 0xFF513522u }, boardBottomColour{ 0xFF241C17u };
const juce::Colour grain{ 0xFFAD8654u };
const juce::Colour wire{ 0xFFA39B8Bu };
const juce::Colour inlay{ 0xFFC1B59Bu };
const juce::Colour stringColour{ 0xFFD4C9B4u };
const juce::Colour markerBody{ 0xFF76420Du };
const juce::Colour whiteKey{ 0xFFDCD6C7u }, blackKey{ 0xFF1A1B1Cu };
const juce::Colour octaveLabel{ 0xFF252525u };

constexpr int centredLeft = juce::Justification::centredLeft;
constexpr int centredRight = juce::Justification::centredRight;
constexpr int centred = juce::Justification::centred;

constexpr double activityMs = 160.0; // how long the MIDI light stays on after an event

//==============================================================================
/** Every caption of the editor goes through here: the one place that builds a font. */
void text (juce::Graphics& g, const juce::String& s, float x, float y, float w, float h, float size,
           juce::Colour colour, int justification)
{
    g.setColour (colour);
#if JUCE_MAJOR_VERSION >= 8
    // JUCE 8 deprecates building a Font straight from a size, and older versions have no
    // FontOptions, so both forms are kept.
    g.setFont (juce::Font (juce::FontOptions (size)));
#else
    g.setFont (juce::Font (size));
#endif
    // The last argument shortens text that is too long for its box with an ellipsis, so a long
    // chord name cannot run into its neighbours.
    g.drawText (s, juce::Rectangle<float> (x, y, w, h), juce::Justification (justification), true);
}

// Works on the pitch class, with 0 as C: 61 % 12 is 1, a black key. The note must not be negative,
// because the remainder would then be negative and match no case.
bool isBlackKey (int note)
{
    switch (note % 12)
    {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

//==============================================================================
/** What part of the neck the view shows, read from the parameters at each use. */
struct NeckView
{
    // span is the number of fret spaces on the board and first the fret in the space next to the
    // nut side. The wires depend on the span alone, since fret spacing shrinks by a constant ratio
    // and any stretch of 12 frets looks the same once scaled.
    int span, first;
    double scale;
    bool mirrored;

    // Showing the whole neck overrides the firstFret parameter, so the view then starts at fret 1
    // whatever that parameter holds.
    explicit NeckView (const FretlumenProcessor& p)
    {
        const bool all = p.value ("zoom") > 0.5f;
        span = all ? 24 : 12;
        first = all ? 1 : (int)p.value ("firstFret");
        scale = all ? 0.75 : 0.5; // so the last wire of either span lands on the board's right edge
        mirrored = p.value ("left") > 0.5f;
    }

    /** The line between fret spaces k and k + 1 of the view, unmirrored; 0 is the nut. */
    float wireLine (int k) const { return (float)(110.0 + 900.0 * (1.0 - std::pow (2.0, -k / 12.0)) / scale); }

    // Reflects about the middle of the design, x = 560. The board's edges, 110 and 1010, swap
    // places, which is why the board and the strings can be drawn without mirroring.
    float mirror (float x) const { return mirrored ? designWidth - x : x; }

    // Centre of the space where a finger goes, not of a wire. Mirroring is already applied to the
    // result, so callers must not mirror it again.
    float fretX (int fret) const
    {
        // The open string has a place in every view, even one that starts high up the neck, so
        // this test comes before the range check.
        if (fret <= 0)
            return mirror (openColumn);

        // The range is half open: with first 5 and span 12, frets 5 to 16 are visible and 17 is
        // not.
        if (fret < first || fret >= first + span)
            return offView;

        // In a 12-fret view the first fret has k = 0 and lies between the lines at 110 and about
        // 211, so its centre is near 160.5, or 959.5 when mirrored.
        const int k = fret - first;
        return mirror ((wireLine (k) + wireLine (k + 1)) / 2.0f);
    }

    bool showsAll() const { return span == 24; }
    float markerRadius() const { return showsAll() ? 12.0f : 17.0f; }
};

bool outsideView (float x)
{
    return x < 0.0f || x > designWidth;
}

/** Everything the backdrop depends on: the size in pixels, the neck view, the names, the tuning. */
std::array<float, 14> backdropKeyOf (const FretlumenProcessor& p, const fretlumen::Tuning& tuning, int width,
                                     int height, float pixelScale)
{
    // A setting that changes any backdrop region needs a slot here. Middle C is included because
    // the tuning captions show note names that depend on it.
    const NeckView view (p);
    std::array<float, 14> key{ (float)width,
                               (float)height,
                               pixelScale,
                               (float)view.span,
                               (float)view.first,
                               view.mirrored ? 1.0f : 0.0f,
                               p.value ("flats") > 0.5f ? 1.0f : 0.0f,
                               (float)(int)p.value ("middleC") };
    // The eight values above fill slots 0 to 7 and the tuning's six strings go into slots 8 to 13.
    // Another value above needs a longer array, or it would be overwritten.
    std::copy (tuning.begin(), tuning.end(), key.end() - (std::ptrdiff_t)tuning.size());
    return key;
}

} // namespace

//==============================================================================
std::pair<int, int> fretlumen::keyboardRange (const std::vector<int>& heldNotes)
{
    // Four octaves, C to B, while nothing is held. Returning here also keeps the code below from
    // dereferencing the end iterator of an empty vector.
    if (heldNotes.empty())
        return { 36, 83 };

    const auto [lowest, highest] = std::minmax_element (heldNotes.begin(), heldNotes.end());
    // The sum stands for twice the chord's middle, so s / 24 is the octave of that middle without
    // any rounding of a half. For 60 and 67, s is 127, the octave is 5, and lo becomes 60 - 12 =
    // 48.
    const int a = *lowest, b = *highest, s = a + b;

    // Four octaves from one octave below the octave that holds the chord's middle...
    const int lo = s < 24 ? 0 : std::min (12 * (s / 24), 96) - 12;
    // Normally 47 keys above lo, such as 48 to 95. Capping lo at 80 keeps hi at 127 or below: the
    // highest possible lo, 84, gives 84 to 127, a slightly shorter strip.
    const int hi = std::min (lo, 80) + 47;

    // A wide chord can miss the window at either end. For 36 and 84 the window is 48 to 95, which
    // leaves out 36, so the range below becomes 36 to 95.
    if (a >= lo && b <= hi)
        return { lo, hi };

    // ...or, when the held notes do not fit that, whole octaves from the lowest to the highest.
    return { 12 * (a / 12), std::min (12 * (b / 12) + 11, 127) };
}

//==============================================================================
float FretlumenEditor::fretX (int fret) const
{
    // Builds a new NeckView on each call, so the answer follows the parameters as they stand at
    // that moment.
    return NeckView (processorRef).fretX (fret);
}

float FretlumenEditor::stringY (int string) const
{
    // String 0, the lowest, is at the bottom at y = 471 and string 5 at the top at y = 261, 42
    // units apart.
    return 261.0f + 42.0f * (float)(5 - string);
}

// Draws glow, body, ring and name in that order, each on top of the one before. Every alpha is
// scaled by level, so a released note fades as a whole.
void FretlumenEditor::marker (juce::Graphics& g, fretlumen::Position p, float level)
{
    const float x = fretX (p.fret);

    // Callers pass positions and levels unfiltered and rely on this test to drop faded notes and
    // frets outside the view.
    if (level <= 0.0f || outsideView (x))
        return;

    const float y = stringY (p.string);
    const NeckView view (processorRef);
    const float r = view.markerRadius();

    // Four translucent discs pile up into a glow that is densest next to the marker.
    for (const float d : { 12.0f, 9.0f, 6.0f, 3.0f })
    {
        g.setColour (fretlumen::amber.withAlpha (level * 0.025f));
        g.fillEllipse (x - r - d, y - r - d, 2.0f * (r + d), 2.0f * (r + d));
    }

    g.setColour (markerBody.withAlpha (level * 0.95f));
    g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
    g.setColour (fretlumen::amber.withAlpha (level));
    g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, 1.7f);

    if (processorRef.value ("labels") > 0.5f)
    {
        const auto name =
            fretlumen::noteName (p.note, (int)processorRef.value ("middleC"), processorRef.value ("flats") > 0.5f);
        // The box is 5 units wider than the marker on each side, so a name with an accidental and
        // octave has some room beyond the ring.
        text (g, juce::String (name), x - r - 5.0f, y - 11.0f, 2.0f * r + 10.0f, 22.0f, view.showsAll() ? 10.0f : 13.0f,
              fretlumen::cream.withAlpha (level), centred);
    }
}

//==============================================================================
/** One paint pass, region by region in the order they are painted. */
struct FretlumenEditor::PaintPass
{
    FretlumenEditor& editor;
    juce::Graphics& g;
    // In milliseconds. It stays 0 in the backdrop pass, whose regions read no time; paint() sets
    // it for the live pass.
    double now = 0.0;

    FretlumenProcessor& processor() const { return editor.processorRef; }
    int middleC() const { return (int)processor().value ("middleC"); }
    bool flats() const { return processor().value ("flats") > 0.5f; }

    // How strongly a note is lit, from 0 to 1, shared by the neck and the keyboard. A held note
    // ignores its earlier release time, and a negative release time means there is no release to
    // fade from.
    float levelOf (int note) const
    {
        const auto& visual = editor.snapshot[(size_t)note];

        if (visual.held)
            return 1.0f;

        return visual.releasedAt < 0.0 ? 0.0f : fretlumen::fadeLevel (now, visual.releasedAt);
    }

    //==============================================================================
    void background() const
    {
        // The gradient ends in this same colour at the bottom edge.
        g.fillAll (windowFill);
        g.setGradientFill (juce::ColourGradient (gradientTop, 0.0f, 0.0f, windowFill, 0.0f, designHeight, false));
        g.fillRect (0.0f, 0.0f, designWidth, designHeight);
    }

    void dividers() const
    {
        g.setColour (divider);

        for (const float y : { 72.0f, 127.0f, 583.0f, 645.0f, 697.0f })
            g.drawLine (25.0f, y, 1095.0f, y, 1.0f);
    }

    /** A four-key keyboard sprouting six strings. */
    void logo() const
    {
        g.setColour (fretlumen::cream);

        for (const float x : { 31.0f, 41.0f, 51.0f, 61.0f })
            g.fillRoundedRectangle (x, 23.0f, 7.0f, 33.0f, 1.0f);

        g.setColour (logoBlackKey);

        for (const float x : { 37.0f, 47.0f, 57.0f })
            g.fillRect (x, 23.0f, 4.0f, 19.0f);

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
        // The difference only makes sense if lastEventTime is on the same millisecond clock as
        // now. An event 100 ms ago lights the lamp; one exactly 160 ms ago no longer does.
        const bool lit = now - processor().lastEventTime.load() < activityMs;
        g.setColour (lit ? lightOn : lightOff);
        g.fillEllipse (977.0f, 33.0f, 9.0f, 9.0f);
    }

    void activityCaption() const { text (g, "MIDI IN", 995, 24, 90, 27, 13, fretlumen::cream, centredLeft); }

    void tuningLabel() const { text (g, "TUNING", 29, 85, 65, 29, 10, fretlumen::stone, centredLeft); }

    /** The chord held, or the last one fading out with the last released note. */
    void headline() const
    {
        bool anyHeld = false;
        // Starts below zero, so if no note has a release time it stays negative and the prompt is
        // shown.
        double latest = -1.0;

        // The newest release sets the fade, so the name stays readable as long as the last note
        // let go is still dissolving.
        for (const auto& visual : editor.snapshot)
        {
            anyHeld = anyHeld || visual.held;
            latest = std::max (latest, visual.releasedAt);
        }

        juce::String s = "Play your keyboard";
        float alpha = 1.0f;

        if (anyHeld)
        {
            s = editor.chordName;
        }
        else if (latest >= 0.0)
        {
            // Once the level reaches 0 the name is not used at all, and the prompt returns at full
            // strength.
            if (const float level = fretlumen::fadeLevel (now, latest); level > 0.0f)
            {
                s = editor.chordName;
                alpha = level;
            }
        }

        text (g, s, 34, 139, 620, 42, 31, fretlumen::cream.withAlpha (alpha), centredLeft);
    }

    void heldLine() const
    {
        juce::String s = "Notes glow while held, then dissolve over 0.5 seconds.";

        if (!editor.heldNotes.empty())
        {
            juce::StringArray names;

            for (const int note : editor.heldNotes)
                names.add (juce::String (fretlumen::noteName (note, middleC(), flats())));

            s = "Held: " + names.joinIntoString ("  ");
        }

        text (g, s, 35, 185, 705, 26, 13, fretlumen::stone, centredLeft);
    }

    void secondLine() const
    {
        // Other readings of the chord take precedence over the status text.
        const auto s = editor.otherChords.isNotEmpty() ? "Also: " + editor.otherChords : editor.status;
        // The colour is chosen by the status text's first word, so rewording that status also
        // means changing this test.
        const auto colour = editor.status.startsWith ("Outside") ? fretlumen::amber : fretlumen::stone;
        text (g, s, 35, 214, 700, 23, 12, colour, centredLeft);
    }

    void voicingCounter() const
    {
        // View 0 steps through voicings and view 1 shows all positions, so a counter has meaning
        // only in the first, and only when a voicing was found.
        if (editor.lastView != 0 || editor.shapes.empty())
            return;

        // shapeIndex counts from zero: index 2 of 7 shapes reads "3 / 7".
        const auto s = juce::String (editor.shapeIndex + 1) + " / " + juce::String ((int)editor.shapes.size());
        text (g, s, 1008, 193, 77, 27, 12, fretlumen::stone, centred);
    }

    //==============================================================================
    void board() const
    {
        g.setGradientFill (juce::ColourGradient (boardTopColour, boardLeft, boardTop, boardBottomColour, boardLeft,
                                                 boardTop + boardHeight, false));
        g.fillRoundedRectangle (boardLeft, boardTop, boardWidth, boardHeight, 7.0f);
    }

    void woodGrain() const
    {
        for (int i = 0; i < 70; ++i)
        {
            // The waviness comes from a sine of the line number, not from random values, so each
            // redraw gives the same wood. The last line starts near 481.6, and its far end moves
            // by 3 units at most, which keeps it on the board.
            const float y0 = 247.0f + 3.4f * (float)i;
            g.setColour (grain.withAlpha (i % 3 == 0 ? 0.06f : 0.025f));
            g.drawLine (111.0f, y0, 1009.0f, y0 + 3.0f * std::sin (1.7f * (float)i), 0.8f);
        }
    }

    void nutAndWires (const NeckView& view) const
    {
        // Only a view that starts at fret 1 shows the nut itself; otherwise the line is a wire.
        const bool nut = view.first == 1;
        g.setColour (nut ? fretlumen::cream : wire);
        const float x0 = view.mirror (view.wireLine (0));
        g.drawLine (x0, wireTop, x0, wireBottom, nut ? 5.0f : 2.0f);

        g.setColour (wire);

        for (int k = 1; k <= view.span; ++k)
        {
            const float x = view.mirror (view.wireLine (k));
            g.drawLine (x, wireTop, x, wireBottom, 2.0f);
        }
    }

    void fretNumbersAndInlays (const NeckView& view) const
    {
        // These frets are all inside the view, so fretX() gives each one a real place.
        for (int f = view.first; f < view.first + view.span; ++f)
        {
            const float x = editor.fretX (f);
            text (g, juce::String (f), x - 16.0f, 493, 32, 24, view.showsAll() ? 10.0f : 12.0f, fretlumen::stone,
                  centred);

            // A view can run past the last playable fret. Such spaces keep their number but get no
            // inlay.
            if (f > fretlumen::highestFret)
                continue;

            g.setColour (inlay.withAlpha (0.5f));

            // The pattern repeats every octave: fret 15 gives 3 and one dot, fret 24 gives 0 and
            // two. The dots sit in the gaps between strings.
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

    void strings (const NeckView& view, const fretlumen::Tuning& tuning) const
    {
        // The names go on the nut's side, beyond the open-string markers, and so change sides with
        // a mirrored neck.
        const float nameX = view.mirrored ? 1084.0f : 26.0f;

        for (int s = 0; s < 6; ++s)
        {
            const float y = editor.stringY (s);
            g.setColour (stringColour);
            // The lowest string is 2.1 units thick and the highest 0.7.
            g.drawLine (stringLeft, y, stringRight, y, 0.7f + 0.28f * (float)(5 - s));
            text (g, juce::String (fretlumen::pitchName (tuning[(size_t)s], flats())), nameX, y - 12.0f, 32, 24, 14,
                  fretlumen::cream, centred);
        }
    }

    void markers (const fretlumen::Tuning& tuning) const
    {
        // Without a voicing to show, every pitch is drawn at every place, fading ones included.
        if (editor.lastView == 1 || (editor.shapes.empty() && !editor.heldNotes.empty()))
        {
            // Walks all MIDI notes instead of heldNotes, because a released note that is still
            // fading has to be drawn too.
            for (int n = 0; n < 128; ++n)
            {
                const float level = levelOf (n);

                if (level <= 0.0f)
                    continue;

                for (const auto& p : fretlumen::positions (n, tuning))
                    editor.marker (g, p, level);
            }

            return;
        }

        // Fading markers come first, so a current marker at the same place covers them.
        for (const auto& trail : editor.trails)
            editor.marker (g, trail.position, fretlumen::fadeLevel (now, trail.releasedAt));

        for (const auto& p : editor.shown)
            editor.marker (g, p, 1.0f);
    }

    void mutedStrings() const
    {
        if (editor.lastView != 0 || editor.shapes.empty())
            return;

        // A negative fret means the string is not played. Its cross goes in the open-string
        // column, which is visible in every view.
        for (int s = 0; s < 6; ++s)
            if (editor.shape.frets[(size_t)s] < 0)
                text (g, "x", editor.fretX (0) - 12.0f, editor.stringY (s) - 14.0f, 24, 28, 20, fretlumen::stone,
                      centred);
    }

    void tablature() const
    {
        juce::String s = "Play a note or chord";

        if (!editor.heldNotes.empty())
            s = (editor.lastView != 0 || editor.shapes.empty()) ? juce::String ("Every matching exact pitch")
                                                                : juce::String (editor.shape.tab());

        text (g, s, 32, 536, 350, 29, 14, fretlumen::cream, centredLeft);
    }

    void visibility() const
    {
        int outside = 0;

        // Counts only current positions, not fading ones. Open strings are never counted, because
        // their column is always on the picture.
        for (const auto& p : editor.shown)
            if (outsideView (editor.fretX (p.fret)))
                ++outside;

        if (outside > 0)
            text (g, juce::String (outside) + " positions outside this view", 732, 535, 358, 29, 11, fretlumen::amber,
                  centredRight);
        else
            text (g, "Solid = held   /   Fading = released", 732, 535, 358, 29, 11, fretlumen::stone, centredRight);
    }

    //==============================================================================
    void tuningCaptions (const fretlumen::Tuning& tuning) const
    {
        text (g, "CUSTOM OPEN STRINGS  /  MIDI NOTE NUMBERS", 33, 585, 800, 17, 9, fretlumen::stone, centredLeft);

        // Guitarists number strings from the top, so the lowest string (index 0) is string 6.
        for (int j = 0; j < 6; ++j)
        {
            const auto s = juce::String (6 - j) + ": " +
                           juce::String (fretlumen::noteName (tuning[(size_t)j], middleC(), flats()));
            text (g, s, 34.0f + 162.0f * (float)j, 605, 78, 25, 12, fretlumen::cream, centredRight);
        }
    }

    void keyboardCaption() const { text (g, "KEYBOARD INPUT", 34, 647, 220, 13, 8, fretlumen::stone, centredLeft); }

    void keyboard() const
    {
        const auto [lo, hi] = fretlumen::keyboardRange (editor.heldNotes);
        const int octaveMiddleC = middleC();

        int whiteKeys = 0;

        for (int n = lo; n <= hi; ++n)
            if (!isBlackKey (n))
                ++whiteKeys;

        // The white keys share the width from 34 to 1086. The default range has 28 of them, each
        // about 37.6 units wide.
        const float w = 1052.0f / (float)whiteKeys;

        text (g, "KEYBOARD INPUT", 34, 647, 220, 13, 8, fretlumen::stone, centredLeft);

        // Counts white keys only, because they alone set the horizontal positions.
        int i = 0;

        for (int n = lo; n <= hi; ++n)
        {
            if (isBlackKey (n))
                continue;

            const float x = 34.0f + (float)i * w;
            g.setColour (whiteKey.interpolatedWith (fretlumen::amber, levelOf (n)));
            g.fillRoundedRectangle (x, 663.0f, w - 1.0f, 29.0f, 2.0f);

            // Labels each C. The flats argument can be fixed at false, as C is spelled the same
            // either way.
            if (n % 12 == 0)
                text (g, juce::String (fretlumen::noteName (n, octaveMiddleC, false)), x, 679, w - 1.0f, 10, 7,
                      octaveLabel, centred);
            ++i;
        }

        // Black keys go over the white keys' edges, so they come second.
        i = 0;

        for (int n = lo; n <= hi; ++n)
        {
            if (isBlackKey (n))
                continue;

            // Each black key is drawn from the white key before it, which works because every
            // range starts on a C. The n < hi test matters at the top: after 127 comes 128, whose
            // remainder of 8 counts as black, and levelOf() would read past the last MIDI note.
            if (n < hi && isBlackKey (n + 1))
            {
                g.setColour (blackKey.interpolatedWith (fretlumen::amber, levelOf (n + 1)));
                // Centred on the edge between this white key and the next, 0.3 of a key width to
                // each side.
                g.fillRoundedRectangle (34.0f + (float)(i + 1) * w - 0.3f * w, 662.0f, 0.6f * w, 19.0f, 1.0f);
            }
            ++i;
        }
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

    void backdropLayer (const fretlumen::Tuning& tuning) const
    {
        // Must come first: it covers the whole picture, and the image it is drawn into starts
        // uncleared.
        background();
        dividers();
        logo();
        name();
        activityCaption();
        tuningLabel();

        const NeckView view (processor());
        // Board, grain, wires, inlays and strings are stacked from the bottom up, so a different
        // order would hide some of them.
        board();
        woodGrain();
        nutAndWires (view);
        fretNumbersAndInlays (view);
        strings (view, tuning);

        tuningCaptions (tuning);
        keyboardCaption();
        footer();
    }

    void liveLayer (const fretlumen::Tuning& tuning) const
    {
        activityLight();
        headline();
        heldLine();
        secondLine();
        voicingCounter();

        markers (tuning);
        mutedStrings();
        tablature();
        visibility();

        keyboard();
    }
};

//==============================================================================
void FretlumenEditor::paint (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved (g);
    // Width and height scale separately, so a window of another shape stretches the picture
    // instead of leaving borders.
    const auto designScale =
        juce::AffineTransform::scale ((float)getWidth() / designWidth, (float)getHeight() / designHeight);
    const auto now = juce::Time::getMillisecondCounterHiRes(); // one clock reading for the whole picture
    const auto tuning = processorRef.tuning();                 // one reading for the strings and their captions

    // The backdrop is drawn at the device's pixel size, so showing it is a plain copy.
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto key = backdropKeyOf (processorRef, tuning, getWidth(), getHeight(), pixelScale);

    // An exact comparison is enough, because unchanged settings produce identical floats. The
    // validity test covers the first paint, before any image exists.
    if (key != backdropKey || !backdrop.isValid())
    {
        // A 1120 x 760 window at scale 1.5 gets a 1680 x 1140 image. The minimum of 1 avoids an
        // empty image when the window has no size yet.
        backdrop = juce::Image (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float)getWidth() * pixelScale)),
                                juce::jmax (1, juce::roundToInt ((float)getHeight() * pixelScale)), false);
        juce::Graphics bg (backdrop);
        // Goes from design units to window units and then to device pixels, so text and lines are
        // drawn sharp at full resolution.
        bg.addTransform (designScale.scaled (pixelScale));
        PaintPass{ *this, bg }.backdropLayer (tuning);
        backdropKey = key;
    }

    // JUCE draws images with the context's current opacity, so it is set to full first.
    g.setOpacity (1.0f);
    // Undoes the device scale, which the context applies again, so one image pixel lands on one
    // screen pixel. This has to happen before the design scale is added below, or the backdrop
    // would be stretched twice.
    g.drawImageTransformed (backdrop, juce::AffineTransform::scale (1.0f / pixelScale));

    g.addTransform (designScale);
    PaintPass pass{ *this, g };
    pass.now = now;
    pass.liveLayer (tuning);
}
