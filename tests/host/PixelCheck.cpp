// Checks a screenshot of the FRETLUMEN editor for what a held chord must show.
//
//   fretlumen_pixel_check [--string-mode] IMAGE.ppm SHAPE [NOTE...]
//   fretlumen_pixel_check --key NOTE WIDTH HEIGHT
//
// IMAGE is a binary PPM (P6, 8 bit) of the whole editor window. SHAPE is the
// voicing that must be drawn, a comma-separated value per string (4 to 8) from the
// thumb's side ("x,3,2,0,x,x"; "x,x,x,x,x,x" for an empty neck; "0,0,0,0" on a bass). NOTEs are the held MIDI
// notes that must be lit on the keyboard strip (none: nothing lit).
//
// The editor draws its 1120 x 760 design space scaled by the smaller of
// width / 1120 and height / 760 and centred in its window, the margin left over in
// the background colour; every probe below is a design coordinate put through
// that transform. Default view: right-handed, 12 frets starting at fret 1, labels on.
//
// Probes:
// - every string at the open-string column and at frets 1-12: a marker body
//   (four points 13 units from the centre, clear of the label text and the
//   string line) and its amber ring where SHAPE plays, else the board (or the
//   background left of the nut) at the two points above and below the centre;
// - every key of the keyboard strip: amber when held, its own colour when not;
// - the background just inside the picture's bottom corners, and the middle of
//   each margin band: so the whole picture lies inside the window;
// - the caption right of the tab line: in teal, the string mode's, with --string-mode
//   (the strings are shown as played on string channels), else no teal at all.
// Prints every failing probe and a summary; exit code 0 only when all pass.
//
// With --key it prints where to click key NOTE of the keyboard strip, as it is with
// nothing held, in an editor of WIDTH x HEIGHT pixels: "X Y", pixels from the
// editor's top left corner.

#include "core/Design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Rgb
{
    int r = 0, g = 0, b = 0;
};

constexpr Rgb rgb (unsigned argb)
{
    return { int ((argb >> 16) & 0xff), int ((argb >> 8) & 0xff), int (argb & 0xff) };
}

Rgb mix (Rgb a, Rgb b, double t) // t = 0 gives a, 1 gives b
{
    return { int (std::lround (a.r + (b.r - a.r) * t)), int (std::lround (a.g + (b.g - a.g) * t)),
             int (std::lround (a.b + (b.b - a.b) * t)) };
}

int distance (Rgb a, Rgb b)
{
    return std::max ({ std::abs (a.r - b.r), std::abs (a.g - b.g), std::abs (a.b - b.b) });
}

std::string hex (Rgb c)
{
    char s[8];
    std::snprintf (s, sizeof (s), "#%02x%02x%02x", c.r, c.g, c.b);
    return s;
}

// ---------------------------------------------------------------------------
// The picture, in design units, from the geometry the editor paints with.

namespace design = fretlumen::design;

constexpr double designWidth = design::width, designHeight = design::height;
constexpr Rgb amber = rgb (design::colour::amber);
constexpr Rgb teal = rgb (design::colour::teal);
constexpr Rgb markerBody = rgb (design::colour::markerBody);
constexpr double markerBodyAlpha = 0.95;
constexpr Rgb boardTop = rgb (design::colour::boardTop), boardBottom = rgb (design::colour::boardBottom);
constexpr Rgb backgroundTop = rgb (design::colour::gradientTop), backgroundBottom = rgb (design::colour::windowFill);
constexpr Rgb whiteKey = rgb (design::colour::whiteKey), blackKey = rgb (design::colour::blackKey);

const design::NeckView neck; // the default view: 12 frets from fret 1, right-handed
constexpr int visibleFrets = 12;
constexpr double probeOffset = 13; // inside the body, outside the label box and the string line

double fretX (int fret)
{
    return neck.fretX (fret);
}
double stringY (int string, int strings)
{
    return design::stringY (string, strings);
}

bool onBoard (double x, double y)
{
    const auto& b = design::board;
    return x > b.x && x < b.right() && y > b.y && y < b.bottom();
}

Rgb underlay (double x, double y)
{
    const auto& b = design::board;
    return onBoard (x, y) ? mix (boardTop, boardBottom, (y - b.y) / b.h)
                          : mix (backgroundTop, backgroundBottom, y / designHeight);
}

// ---------------------------------------------------------------------------

struct Image
{
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;

    Rgb at (int x, int y) const
    {
        x = std::clamp (x, 0, width - 1);
        y = std::clamp (y, 0, height - 1);
        const auto* p = &pixels[3 * (size_t (y) * size_t (width) + size_t (x))];
        return { p[0], p[1], p[2] };
    }
};

bool readPpm (const char* path, Image& image)
{
    std::ifstream in (path, std::ios::binary);
    std::string magic;
    in >> magic;
    int fields[3] = {};
    for (int& field : fields)
    {
        in >> std::ws;
        while (in.peek() == '#')
        {
            std::string comment;
            std::getline (in, comment);
            in >> std::ws;
        }
        in >> field;
    }
    in.get();
    if (!in || magic != "P6" || fields[0] <= 0 || fields[1] <= 0 || fields[2] != 255)
        return false;
    image.width = fields[0];
    image.height = fields[1];
    image.pixels.resize (size_t (image.width) * size_t (image.height) * 3);
    in.read (reinterpret_cast<char*> (image.pixels.data()), std::streamsize (image.pixels.size()));
    return bool (in);
}

/** Where the design lies in a window of width x height pixels. */
struct Placement
{
    double scale, left, top;

    Placement (int width, int height)
        : scale (std::min (width / designWidth, height / designHeight)), left ((width - designWidth * scale) / 2),
          top ((height - designHeight * scale) / 2)
    {
    }

    double x (double designX) const { return left + designX * scale; }
    double y (double designY) const { return top + designY * scale; }
};

struct Checker
{
    const Image& image;
    const Placement placement{ image.width, image.height };
    int probes = 0, failures = 0;

    int px (double x) const { return int (std::floor (placement.x (x))); }
    int py (double y) const { return int (std::floor (placement.y (y))); }

    void expect (bool ok, const std::string& what, double x, double y, Rgb got, const std::string& wanted)
    {
        ++probes;
        if (ok)
            return;
        ++failures;
        std::printf ("FAIL %s at design (%.1f, %.1f) = pixel (%d, %d): got %s, want %s\n", what.c_str(), x, y, px (x),
                     py (y), hex (got).c_str(), wanted.c_str());
    }

    /** How many pixels of a design rectangle are near the colour. */
    int countNear (const design::Rect& r, Rgb wanted, int tolerance) const
    {
        int count = 0;
        for (int y = py (r.y); y < py (r.bottom()); ++y)
            for (int x = px (r.x); x < px (r.right()); ++x)
                count += distance (image.at (x, y), wanted) <= tolerance ? 1 : 0;
        return count;
    }

    void colour (const std::string& what, double x, double y, Rgb wanted, int tolerance)
    {
        const Rgb got = image.at (px (x), py (y));
        expect (distance (got, wanted) <= tolerance, what, x, y, got, "~" + hex (wanted));
    }

    // The ring is thin and antialiased: look for its most amber pixel along a
    // short ray across it.
    void ring (const std::string& what, double x, double y)
    {
        Rgb best;
        int bestDistance = 256;
        const double markerRadius = neck.markerRadius();

        for (double d = markerRadius - 3; d <= markerRadius + 3; d += 0.25)
        {
            const Rgb c = image.at (px (x), py (y - d));
            if (distance (c, amber) < bestDistance)
                bestDistance = distance (c, amber), best = c;
        }
        expect (bestDistance <= 60, what, x, y - neck.markerRadius(), best, "amber ring ~" + hex (amber));
    }
};

bool parseShape (const char* text, std::vector<int>& frets)
{
    std::stringstream in (text);
    std::string token;
    while (std::getline (in, token, ','))
    {
        const int fret = token == "x" ? -1 : std::atoi (token.c_str());
        if (fret < -1 || fret > visibleFrets)
            return false;
        frets.push_back (fret);
    }
    return (int)frets.size() >= fretlumen::minStrings && (int)frets.size() <= fretlumen::maxStrings;
}

/** The middle of a key of the strip with nothing held, in design units: a white key
    below the black keys' reach, a black key in its own middle. */
bool keyCentre (int note, double& x, double& y)
{
    const auto [low, high] = design::keyboardRange ({});
    const int whiteKeys = design::whiteKeyCount (low, high);

    int i = 0;
    for (int n = low; n <= high; ++n)
    {
        if (design::isBlackKey (n))
        {
            if (n == note)
            {
                const auto k = design::blackKeyAfter (i - 1, whiteKeys);
                x = k.x + k.w / 2, y = k.y + k.h / 2;
                return true;
            }
            continue;
        }
        if (n == note)
        {
            const auto k = design::whiteKey (i, whiteKeys);
            x = k.x + k.w / 2, y = k.y + k.h * 0.75; // below the black keys
            return true;
        }
        ++i;
    }
    return false;
}

int printKeyCentre (int argc, char** argv)
{
    double x = 0, y = 0;
    const int width = argc == 5 ? std::atoi (argv[3]) : 0, height = argc == 5 ? std::atoi (argv[4]) : 0;
    if (width <= 0 || height <= 0 || !keyCentre (std::atoi (argv[2]), x, y))
    {
        std::fprintf (stderr, "usage: fretlumen_pixel_check --key NOTE WIDTH HEIGHT (NOTE on the strip %d-%d)\n",
                      design::keyboardRange ({}).first, design::keyboardRange ({}).second);
        return 2;
    }
    const Placement placement (width, height);
    std::printf ("%d %d\n", int (placement.x (x)), int (placement.y (y)));
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc >= 2 && std::string (argv[1]) == "--key")
        return printKeyCentre (argc, argv);

    const bool stringMode = argc >= 2 && std::string (argv[1]) == "--string-mode";
    if (stringMode)
        --argc, ++argv;

    std::vector<int> frets;
    Image image;
    if (argc < 3 || !parseShape (argv[2], frets))
    {
        std::fprintf (stderr, "usage: fretlumen_pixel_check [--string-mode] IMAGE.ppm x,3,2,0,x,x [NOTE...]\n");
        return 2;
    }
    if (!readPpm (argv[1], image))
    {
        std::fprintf (stderr, "fretlumen_pixel_check: %s is not an 8-bit binary PPM\n", argv[1]);
        return 2;
    }
    std::vector<int> held;
    for (int i = 3; i < argc; ++i)
        held.push_back (std::atoi (argv[i]));

    Checker check{ image };
    constexpr int boardTolerance = 22; // wood grain and the faint glow of neighbours
    constexpr int bodyTolerance = 26;  // the glow and board shining through 5 %
    constexpr int keyTolerance = 16;

    const int strings = (int)frets.size();
    for (int s = 0; s < strings; ++s)
    {
        for (int fret = 0; fret <= visibleFrets; ++fret)
        {
            const double x = fretX (fret), y = stringY (s, strings);
            const std::string where = "string " + std::to_string (s) + " fret " + std::to_string (fret);
            if (frets[size_t (s)] == fret)
            {
                const Rgb body = mix (underlay (x, y), markerBody, markerBodyAlpha);
                check.colour ("marker body above " + where, x, y - probeOffset, body, bodyTolerance);
                check.colour ("marker body below " + where, x, y + probeOffset, body, bodyTolerance);
                check.colour ("marker body left of " + where, x - probeOffset, y, body, bodyTolerance);
                check.colour ("marker body right of " + where, x + probeOffset, y, body, bodyTolerance);
                check.ring ("marker ring of " + where, x, y);
            }
            else
            {
                check.colour ("empty neck above " + where, x, y - probeOffset, underlay (x, y - probeOffset),
                              boardTolerance);
                check.colour ("empty neck below " + where, x, y + probeOffset, underlay (x, y + probeOffset),
                              boardTolerance);
            }
        }
    }

    const auto [low, high] = design::keyboardRange (held);
    const int whiteKeys = design::whiteKeyCount (low, high);
    auto isHeld = [&] (int n) { return std::find (held.begin(), held.end(), n) != held.end(); };

    int i = 0;
    for (int n = low; n <= high; ++n)
    {
        const std::string key = "key " + std::to_string (n);
        if (design::isBlackKey (n))
        {
            // A black key sits on the border after white key i - 1.
            const auto k = design::blackKeyAfter (i - 1, whiteKeys);
            check.colour (key + (isHeld (n) ? " lit" : " unlit"), k.x + k.w / 2, 670, isHeld (n) ? amber : blackKey,
                          keyTolerance);
            continue;
        }
        // Middle of the key, below the black keys' reach sideways, above the octave label.
        const auto k = design::whiteKey (i, whiteKeys);
        check.colour (key + (isHeld (n) ? " lit" : " unlit"), k.x + k.w / 2, 672, isHeld (n) ? amber : whiteKey,
                      keyTolerance);
        ++i;
    }

    // The picture's bottom corners, clear of the controls and the resize corner, are
    // background; so is the middle of any margin the proportions leave.
    check.colour ("background at the bottom left", 6, designHeight - 6, underlay (6, designHeight - 6), boardTolerance);
    check.colour ("background right of the bottom row", designWidth - 6, designHeight - 40,
                  underlay (designWidth - 6, designHeight - 40), boardTolerance);
    constexpr int minMargin = 4; // pixels; a thinner band is rounding
    const auto& place = check.placement;
    const Rgb margin = backgroundBottom;
    if (place.left >= minMargin)
    {
        check.colour ("left margin", -place.left / 2 / place.scale, designHeight / 2, margin, boardTolerance);
        check.colour ("right margin", designWidth + place.left / 2 / place.scale, designHeight / 2, margin,
                      boardTolerance);
    }
    if (place.top >= minMargin)
    {
        check.colour ("top margin", designWidth / 2, -place.top / 2 / place.scale, margin, boardTolerance);
        check.colour ("bottom margin", designWidth / 2, designHeight + place.top / 2 / place.scale, margin,
                      boardTolerance);
    }

    // The caption's text in teal: a few dozen pixels at least, where the legend has none.
    constexpr int captionTolerance = 40, fewestCaptionPixels = 20;
    const auto& caption = design::control::outsideCaption;
    const int tealPixels = check.countNear (caption, teal, captionTolerance);
    check.expect (stringMode ? tealPixels >= fewestCaptionPixels : tealPixels == 0,
                  (stringMode ? "the string mode's caption in teal (" : "no string mode caption (") +
                      std::to_string (tealPixels) + " teal pixels)",
                  caption.x, caption.y, image.at (check.px (caption.x), check.py (caption.y)),
                  stringMode ? "20 or more teal pixels" : "none");

    std::printf ("%d of %d pixel probes passed (%dx%d window)\n", check.probes - check.failures, check.probes,
                 image.width, image.height);
    return check.failures == 0 ? 0 : 1;
}
