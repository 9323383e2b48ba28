#pragma once

// The editor's picture as plain numbers: the 1120 x 760 design space, the palette,
// where each control and painted region lies, and the neck's geometry. The paint
// code, its tests and the end-to-end pixel check all read them from here.
// Plain C++17, no JUCE.

#include "core/Instruments.h"
#include "core/MusicTheory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace fretlumen::design
{

//==============================================================================
inline constexpr int width = 1120, height = 760;
// The smallest size is nine tenths of the design: its smallest captions still 9 pixels tall.
inline constexpr int minWidth = 1008, minHeight = 684;
inline constexpr int maxWidth = 1680, maxHeight = 1140;

/** The height of the smallest caption, in design units. */
inline constexpr float smallestCaption = 10;
/** The least height in pixels a caption may have at the smallest size. */
inline constexpr float readableCaptionPixels = 9;
static_assert (smallestCaption * (float)minHeight / (float)height >= readableCaptionPixels &&
                   smallestCaption * (float)minWidth / (float)width >= readableCaptionPixels,
               "every caption stays readable at the smallest size");

/** A rectangle in design units. */
struct Rect
{
    float x, y, w, h;

    constexpr float right() const { return x + w; }
    constexpr float bottom() const { return y + h; }
};

//==============================================================================
// Palette, as ARGB.
namespace colour
{
inline constexpr std::uint32_t amber = 0xFFFFB65C, cream = 0xFFF2E9D5, stone = 0xFFAAA89E, teal = 0xFF8BD5DB,
                               ink = 0xFF181B1C;
inline constexpr std::uint32_t outlineGrey = 0xFF4D4B43, litButtonBrown = 0xFF6C4522;
inline constexpr std::uint32_t windowFill = 0xFF111415, gradientTop = 0xFF222526;
inline constexpr std::uint32_t divider = 0xFF42413B, logoBlackKey = 0xFF161818;
inline constexpr std::uint32_t lightOn = 0xFFA6ED72, lightOff = 0xFF475143;
inline constexpr std::uint32_t boardTop = 0xFF513522, boardBottom = 0xFF241C17;
inline constexpr std::uint32_t grain = 0xFFAD8654, wire = 0xFFA39B8B, inlay = 0xFFC1B59B;
inline constexpr std::uint32_t string = 0xFFD4C9B4, markerBody = 0xFF76420D;
inline constexpr std::uint32_t capoBar = 0xFF2E2B28, capoEdge = 0xFF8E8676;
// The learning views: a scale's notes on the neck, its tonic, a held note outside it, a barre.
inline constexpr std::uint32_t scaleDot = 0x59F2E9D5, tonicDot = 0xA68BD5DB, outsideScale = 0xFFE0796B;
inline constexpr std::uint32_t barre = 0xE676420D;
inline constexpr std::uint32_t whiteKey = 0xFFDCD6C7, blackKey = 0xFF1A1B1C, octaveLabel = 0xFF252525;
} // namespace colour

//==============================================================================
// Where the controls lie.
namespace control
{
inline constexpr Rect tuningBox{ 95, 85, 205, 29 }, handBox{ 315, 85, 150, 29 }, middleCBox{ 480, 85, 157, 29 },
                      channelBox{ 652, 85, 170, 29 }, accidentalsBox{ 837, 85, 125, 29 }, fretsBox{ 976, 85, 113, 29 };
inline constexpr Rect shapeViewButton{ 680, 148, 175, 32 }, positionsViewButton{ 867, 148, 171, 32 };
inline constexpr Rect prevShapeButton{ 758, 193, 120, 27 }, nextShapeButton{ 888, 193, 120, 27 };
inline constexpr Rect firstFretSlider{ 410, 540, 300, 26 };
inline constexpr Rect sustainToggle{ 36, 710, 180, 29 }, labelsToggle{ 238, 710, 142, 29 };
inline constexpr Rect clearButton{ 966, 708, 120, 31 };
inline constexpr Rect stringChannelsBox{ 575, 710, 230, 29 }; // between the release fade and the product line
inline constexpr Rect outsideCaption{ 732, 535, 358, 29 }; // the painted caption the link lies over
inline constexpr Rect firstFretCaption{ 412, 521, 200, 16 }; // above the first-fret slider
inline constexpr Rect saveTabButton{ 674, 26, 90, 24 }, copyTabButton{ 770, 26, 90, 24 },
                      clearTabButton{ 866, 26, 90, 24 }; // beside "MIDI IN"
// What the markers say and the key's scale: small selectors right of the open strings' caption,
// between its divider and the string sliders, ending where the selectors above end.
inline constexpr Rect markerLabelsBox{ 723, 585, 110, 19 }, keyBox{ 839, 585, 84, 19 }, scaleBox{ 929, 585, 160, 19 };

// The header's room between the product name and the tab buttons.
inline constexpr Rect instrumentBox{ 380, 26, 170, 24 }, capoBox{ 560, 26, 104, 24 };

/** The row of open-string boxes, string index 0 first: six (or fewer) as a guitar's always
    were, seven and eight closer together in the same row. */
namespace openStrings
{
inline constexpr float left = 34, top = 605, height = 25, width = 1048;
inline constexpr float guitarPitch = 162, guitarCaption = 78, guitarSlider = 105;
inline constexpr float closeCaption = 52, closeGap = 8; // seven and eight strings
inline constexpr float buttonsWidth = 40;               // a box's - and + beside its number

constexpr float pitch (int strings)
{
    return strings <= guitarStrings ? guitarPitch : width / (float)strings;
}
constexpr float captionWidth (int strings)
{
    return strings <= guitarStrings ? guitarCaption : closeCaption;
}
} // namespace openStrings

/** The caption ("6: E2") of string index i's open-string box, of so many strings. */
constexpr Rect stringCaption (int i, int strings = guitarStrings)
{
    namespace o = openStrings;
    return { o::left + o::pitch (strings) * (float)i, o::top, o::captionWidth (strings), o::height };
}

/** The open-string box (a slider) of string index i (0 = the thumb's side), left to right. */
constexpr Rect stringSlider (int i, int strings = guitarStrings)
{
    namespace o = openStrings;
    const Rect caption = stringCaption (i, strings);
    const float w = strings <= guitarStrings ? o::guitarSlider : o::pitch (strings) - o::closeCaption - o::closeGap;
    return { caption.right() + 1.0f, o::top, w, o::height };
}
} // namespace control

//==============================================================================
// The header.
inline constexpr Rect activityLight{ 977, 33, 9, 9 };
inline constexpr double activityMs = 160.0; // how long the MIDI light stays on after an event

//==============================================================================
// The neck.
inline constexpr Rect board{ 110, 245, 900, 243 };
inline constexpr float wireTop = 246, wireBottom = 487;
inline constexpr float openColumn = 76;    // where open strings (fret 0) are drawn, left of the nut
inline constexpr float openNamesLeft = 26; // left edge of the open-string names, unmirrored
inline constexpr float stringLeft = 109, stringRight = 1011;
// The mark beside the board on a string whose shown note lies past the frets in view:
// a triangle from its base beside the board's edge to its tip, pointing the way the note lies.
inline constexpr float offViewMarkGap = 4, offViewMarkLength = 10, offViewMarkHalfHeight = 7;
inline constexpr float offView = -10000; // fretX of a fret the view does not show
// A scale's note where no marker is: a faint dot on the string, the tonic's larger.
inline constexpr float scaleDotRadius = 4.5f, tonicDotRadius = 6.5f;
// A barre's bar, in marker radii: narrower than a marker, so that the markers on it stand out,
// and reaching a radius past its outer strings.
inline constexpr float barreWidthInRadii = 1.3f;

// The strings fill one height whatever their number: six lie stringSpacing apart.
inline constexpr float topStringY = 261, stringSpacing = 42;
inline constexpr float stringsHeight = stringSpacing * (float)(guitarStrings - 1);

/** The distance between neighbouring strings of an instrument with that many strings. */
constexpr float spacingOf (int strings)
{
    return stringsHeight / (float)(strings - 1);
}

/** y of string s (0 = the thumb's side, drawn at the bottom) of so many strings. */
constexpr float stringY (int s, int strings = guitarStrings)
{
    return topStringY + spacingOf (strings) * (float)(strings - 1 - s);
}

/** How thick string s of the instrument is drawn: each string towards the thumb a little
    thicker than the next, from a thinnest one; a bass's wound strings all heavy, a
    ukulele's nylon ones alike. */
inline float stringWidth (int s, Instrument instrument)
{
    const int strings = instrumentInfo (instrument).strings;
    const int fromThinnest = strings - 1 - s;

    switch (instrument)
    {
    case Instrument::bass:
    case Instrument::bass5:
        return 1.7f + 0.5f * (float)fromThinnest;
    case Instrument::ukulele:
        return 1.5f;
    case Instrument::baritone:
        return 0.9f + 0.28f * (float)fromThinnest;
    case Instrument::guitar:
    case Instrument::guitar7:
    case Instrument::guitar8:
        break;
    }

    return 0.7f + 0.28f * (float)fromThinnest;
}

/** The string nearest to y, which may lie outside 0 ... strings - 1. */
inline int stringNearest (float y, int strings)
{
    return strings - 1 - (int)std::lround ((y - topStringY) / spacingOf (strings));
}

/** Where a click plays the neck of so many strings, for either hand: every string with half
    a spacing above and below, from the open-string names on one side to those on the other. */
constexpr Rect neckInputOf (int strings)
{
    return { openNamesLeft, topStringY - spacingOf (strings) / 2, (float)width - 2 * openNamesLeft,
             stringsHeight + spacingOf (strings) };
}
inline constexpr Rect neckInput = neckInputOf (guitarStrings);

/** True for an x that lies outside the picture, as fretX gives for a hidden fret. */
constexpr bool outsideView (float x)
{
    return x < 0.0f || x > (float)width;
}

/** The frets a 12-fret view shows, and the highest first fret from which it still ends at the top fret. */
inline constexpr int shortSpan = 12;
inline constexpr int lastFirstFret = highestFret - shortSpan + 1;

/** Which frets the neck shows, which way round, and where the capo is. */
struct NeckView
{
    int span = shortSpan; // visible frets
    int first = 1;  // lowest visible fret
    bool mirrored = false;
    int capo = 0; // the fret the capo clamps, 0 for none: the notes' frets count from it

    static NeckView of (bool twentyFour, int firstFret, bool leftHanded, int capoFret = 0)
    {
        return { twentyFour ? highestFret : shortSpan, twentyFour ? 1 : firstFret, leftHanded, capoFret };
    }

    // So that the last wire of either span lands on the board's right edge.
    double scale() const { return span == 24 ? 0.75 : 0.5; }
    bool showsAll() const { return span == 24; }
    float markerRadius() const { return showsAll() ? 12.0f : 17.0f; }

    /** The line between fret spaces k and k + 1 of the view, unmirrored; 0 is the nut. */
    float wireLine (int k) const
    {
        return (float)(board.x + board.w * (1.0 - std::pow (2.0, -k / 12.0)) / scale());
    }

    float mirror (float x) const { return mirrored ? (float)width - x : x; }

    /** Centre of a fret space, the open column for fret 0, offView for a hidden fret. */
    float fretX (int fret) const
    {
        if (fret <= 0)
            return mirror (openColumn);

        if (fret < first || fret >= first + span)
            return offView;

        const int k = fret - first;
        return mirror ((wireLine (k) + wireLine (k + 1)) / 2.0f);
    }

    /** The fret on the neck of a fret counted from the capo, as tab counts it. */
    int onNeck (int fret) const { return fret + capo; }

    /** Where a note at a fret counted from the capo lies: an open string beside the nut, or
        at the capo's fret with a capo on. */
    float noteX (int fret) const { return capo > 0 ? fretX (onNeck (std::max (fret, 0))) : fretX (fret); }

    /** Where a note played at a fret (counted from the capo) and bent by some semitones lies:
        between the centres of the two fret spaces it falls between, or on the nearer one
        when the other is hidden. */
    float bentX (int fret, double semitones) const
    {
        const double target = std::max (0.0, fret + semitones);
        const int below = (int)std::floor (target);
        const float t = (float)(target - below);
        const float from = noteX (below), to = noteX (below + 1);

        if (t <= 0.0f)
            return from;

        if (outsideView (from) || outsideView (to))
            return t < 0.5f ? from : to;

        return from + (to - from) * t;
    }

    /** Where a string's note with a fret off the neck is marked: at the end of the string
        it lies beyond, the nut's end for a fret below the open string. */
    float endOfString (int fret) const { return fret < 0 ? mirror (openColumn) : mirror (stringRight); }

    bool operator== (const NeckView& o) const
    {
        return span == o.span && first == o.first && mirrored == o.mirrored && capo == o.capo;
    }
    bool operator!= (const NeckView& o) const { return !(*this == o); }
};

/** The capo's bar across the strings, just behind its fret's wire (towards the nut) and
    reaching past the board's edges; the view shows the capo's fret. */
inline Rect capoBar (const NeckView& view)
{
    static constexpr float gapToWire = 3, barWidth = 12, overhang = 8;
    const float wire = view.mirror (view.wireLine (view.capo - view.first + 1));
    const float x = view.mirrored ? wire + gapToWire : wire - gapToWire - barWidth;
    return { x, wireTop - overhang, barWidth, wireBottom - wireTop + 2 * overhang };
}

//==============================================================================
// A string channel's bent marker and its bend label.

/** Where a string's marker is drawn: its x, and whether the bend carried it past what the
    view shows, so that it is held at the nut (the open column) or at the last fret shown. */
struct BentPlace
{
    float x = offView;
    bool held = false;
};

/** A note played at a fret and bent by some semitones: where bentX() puts it while that lies
    in the view, else at the end of the view it was bent towards: the open column below, or the
    lowest fret shown when the view starts past the nut and the note is fretted; the last fret
    shown above. A note whose fret the view does not show stays where bentX() puts it. */
BentPlace bentPlace (const NeckView& view, int fret, double semitones);

/** A bend label's box above a marker and which side it reads from. */
struct LabelPlace
{
    Rect box;
    bool fromRight = false; // set the text against the box's right edge
};

inline constexpr float bendLabelWidth = 56, bendLabelHeight = 16;

/** Where a bend label goes beside a marker at x on a string at y: up and to the right of it,
    or to the left where that runs off the board, or against the board's edge beside the nut for
    a marker beside it; beside the marker, just inside the board's edge, on a string too near
    that edge for room above it. Always inside the board, and never over the marker. */
LabelPlace bendLabelPlace (const NeckView& view, float x, float y);

/** A marker to draw on one string at x, at a brightness. */
struct MarkerSpot
{
    int string = 0;
    float x = 0;
    float level = 0;
};

/** Of markers that land on one spot (one string, the same x) the one to draw: the brightest,
    the later of equals (it is drawn on top). The indices of those drawn, in the given order. */
std::vector<size_t> drawnOnce (const std::vector<MarkerSpot>& spots);

//==============================================================================
// The keyboard strip.
inline constexpr float keyboardLeft = 34, keyboardWidth = 1052;
inline constexpr float whiteKeyTop = 663, whiteKeyHeight = 29;
inline constexpr float blackKeyTop = 662, blackKeyHeight = 19;
inline constexpr Rect keyboardStrip{ keyboardLeft, blackKeyTop, keyboardWidth, whiteKeyTop + whiteKeyHeight - blackKeyTop };

constexpr bool isBlackKey (int note)
{
    switch (pitchClass (note))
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

/** How many white keys a strip from lowest to highest has. */
constexpr int whiteKeyCount (int lowest, int highest)
{
    int count = 0;
    for (int n = lowest; n <= highest; ++n)
        if (!isBlackKey (n))
            ++count;
    return count;
}

/** Lowest and highest note of the keyboard strip for the held notes: four octaves
    around the chord's middle, or whole octaves spanning every held note. */
std::pair<int, int> keyboardRange (const std::vector<int>& heldNotes);

/** White key i of a strip with this many white keys. */
constexpr Rect whiteKey (int i, int whiteKeys)
{
    const float w = keyboardWidth / (float)whiteKeys;
    return { keyboardLeft + (float)i * w, whiteKeyTop, w - 1.0f, whiteKeyHeight };
}

/** The black key just right of white key i. */
constexpr Rect blackKeyAfter (int i, int whiteKeys)
{
    const float w = keyboardWidth / (float)whiteKeys;
    return { keyboardLeft + (float)(i + 1) * w - 0.3f * w, blackKeyTop, 0.6f * w, blackKeyHeight };
}

//==============================================================================
// The regions a pass repaints on their own when only they change; each covers every
// pixel its live parts can touch (a marker's glow, a caption's descenders).
namespace region
{
inline constexpr Rect activityLight{ 976, 32, 11, 11 };
inline constexpr Rect header{ 0, 130, 1120, 110 };  // headline, held line, second line, voicing counter
inline constexpr Rect neck{ 0, 225, 1120, 345 };    // markers with their glow, muted strings, tab and view captions
inline constexpr Rect keyboard{ 30, 658, 1060, 38 }; // the keys and their octave labels
} // namespace region

//==============================================================================
inline constexpr double fadeMs = 500.0; // how long a released note stays visible

/** Brightness of a released note: 1 at the release, 0 from 500 ms on. */
inline float fadeLevel (double now, double releasedAt)
{
    const double level = 1.0 - (now - releasedAt) / fadeMs;
    return (float)(level < 0.0 ? 0.0 : (level > 1.0 ? 1.0 : level));
}

} // namespace fretlumen::design
