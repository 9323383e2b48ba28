#include "editor/Neck.h"

#include "core/Intervals.h"
#include "editor/DisplayModel.h"
#include "editor/Painting.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <array>
#include <cmath>

namespace fretlumen
{

juce::String outsideCaption (int count)
{
    // Gives "1 position outside this view" but "3 positions outside this view".
    return juce::String (count) + (count == 1 ? " position" : " positions") + " outside this view";
}

juce::String stringModeCaption (int base, int strings)
{
    return "Strings as played on channels " + param::stringChannelRange (base, strings);
}

Neck::Neck (EditorHost& h, juce::Component& editor) : host (h)
{
    editor.addChildComponent (outsideLink); // shown only while a voicing lies outside the view
    outsideLink.setTooltip ("Show the whole voicing: moves the first displayed fret to it.");
    outsideLink.onClick = [this]
    {
        host.processor().set (param::firstFret, (float)host.model().firstFretShowingVoicing (host.neckView().capo));
        host.refreshNow();
    };
}

void Neck::layOut (const DesignSpace& space)
{
    outsideLink.setBounds (space.place (design::control::outsideCaption));
}

void Neck::update (const DisplayModel& model, const design::NeckView& view)
{
    // The count alone is not enough: while every matching position is drawn there is no single
    // voicing to move to, so the link stays hidden although visibility may still paint the
    // caption.
    outsideLink.setVisible ((model.showsVoicing() || model.stringsSounding()) && model.outsideOf (view) > 0);
}

std::optional<Position> Neck::placeAt (juce::Point<float> p, const design::NeckView& view, const Tuning& tuning)
{
    return input::positionAt (p.x, p.y, view, tuning);
}

void Neck::paint (const PaintFrame& frame, Layer pass) const
{
    static constexpr Region<Neck> regions[] = {
        { Layer::backdrop, &Neck::board },       { Layer::backdrop, &Neck::woodGrain },
        { Layer::backdrop, &Neck::nutAndWires }, { Layer::backdrop, &Neck::fretNumbersAndInlays },
        { Layer::backdrop, &Neck::strings },     { Layer::backdrop, &Neck::scaleDots },
        { Layer::backdrop, &Neck::capo },        { Layer::live, &Neck::barres },
        { Layer::live, &Neck::markers },         { Layer::live, &Neck::mutedStrings },
        { Layer::live, &Neck::tablature },       { Layer::live, &Neck::visibility },
        { Layer::live, &Neck::offViewMarks },
    };
    paintRegions (*this, regions, frame, pass);
}

//==============================================================================
void Neck::board (const PaintFrame& f) const
{
    const auto& b = design::board;
    f.g.setGradientFill (juce::ColourGradient (colourOf (design::colour::boardTop), b.x, b.y,
                                               colourOf (design::colour::boardBottom), b.x, b.bottom(), false));
    fill (f.g, b, 7.0f);
}

void Neck::woodGrain (const PaintFrame& f) const
{
    const auto grain = colourOf (design::colour::grain);

    for (int i = 0; i < 70; ++i)
    {
        const float y0 = 247.0f + 3.4f * (float)i;
        f.g.setColour (grain.withAlpha (i % 3 == 0 ? 0.06f : 0.025f));
        // The sine tilts the right end by up to 3 units either way. It depends on the line's index
        // alone, so the grain looks the same at each repaint.
        f.g.drawLine (111.0f, y0, 1009.0f, y0 + 3.0f * std::sin (1.7f * (float)i), 0.8f);
    }
}

void Neck::nutAndWires (const PaintFrame& f) const
{
    const auto& view = f.settings.view;
    const auto wire = colourOf (design::colour::wire);

    // Only a view that starts at fret 1 shows the nut itself; otherwise the line is a wire.
    const bool nut = view.first == 1;
    f.g.setColour (nut ? cream : wire);
    const float x0 = view.mirror (view.wireLine (0));
    f.g.drawLine (x0, design::wireTop, x0, design::wireBottom, nut ? 5.0f : 2.0f);

    f.g.setColour (wire);

    for (int k = 1; k <= view.span; ++k)
    {
        const float x = view.mirror (view.wireLine (k));
        f.g.drawLine (x, design::wireTop, x, design::wireBottom, 2.0f);
    }
}

void Neck::fretNumbersAndInlays (const PaintFrame& f) const
{
    const auto& view = f.settings.view;
    const auto inlay = colourOf (design::colour::inlay).withAlpha (0.5f);

    for (int fret = view.first; fret < view.first + view.span; ++fret)
    {
        const float x = view.fretX (fret);

        // Counted from the capo, as tab counts them; none at or below it.
        if (fret > view.capo)
            text (f.g, juce::String (fret - view.capo), x - 16.0f, 493, 32, 24, view.showsAll() ? 10.0f : 12.0f, stone,
                  centred);

        if (fret > highestFret)
            continue;

        f.g.setColour (inlay);

        switch (fret % semitonesPerOctave) // the inlays repeat every octave
        {
        case 3:
        case 5:
        case 7:
        case 9:
            f.g.fillEllipse (x - 3.0f, 363.0f, 6.0f, 6.0f);
            break;
        case 0:
            f.g.fillEllipse (x - 3.0f, 322.0f, 6.0f, 6.0f);
            f.g.fillEllipse (x - 3.0f, 405.0f, 6.0f, 6.0f);
            break;
        default:
            break;
        }
    }
}

void Neck::strings (const PaintFrame& f) const
{
    const float nameX = f.settings.view.mirrored ? 1084.0f : design::openNamesLeft;

    const int count = f.strings();
    const auto sounding = f.settings.sounding(); // beside the nut, the notes the strings sound

    for (int s = 0; s < count; ++s)
    {
        const float y = design::stringY (s, count);
        f.g.setColour (colourOf (design::colour::string));
        f.g.drawLine (design::stringLeft, y, design::stringRight, y, design::stringWidth (s, f.settings.instrument));
        text (f.g, f.pitchName (sounding[(size_t)s]), nameX, y - 12.0f, 32, 24, 14, cream, centred);
    }
}

void Neck::capo (const PaintFrame& f) const
{
    const auto& view = f.settings.view;

    if (view.capo <= 0 || design::outsideView (view.fretX (view.capo)))
        return;

    // A bar across every string just behind the capo's fret wire, reaching past the board's edges.
    const auto bar = design::capoBar (view);
    f.g.setColour (colourOf (design::colour::capoBar));
    f.g.fillRoundedRectangle (bar.x, bar.y, bar.w, bar.h, 4.0f);
    f.g.setColour (colourOf (design::colour::capoEdge));
    f.g.drawRoundedRectangle (bar.x, bar.y, bar.w, bar.h, 4.0f, 1.2f);
}

/** Every scale note the view shows, under the markers; drawn once into the backdrop. */
void Neck::scaleDots (const PaintFrame& f) const
{
    if (!f.settings.scale)
        return;

    const auto& view = f.settings.view;

    for (const auto& dot : fretlumen::scaleDots (*f.settings.scale, f.settings.tuning, view.first, view.span))
    {
        // Behind a capo no note sounds; its own fret is where the open strings now lie.
        if (view.capo > 0 && dot.fret < view.capo)
            continue;

        const float x = view.fretX (dot.fret), y = design::stringY (dot.string, f.strings());
        const float r = dot.tonic ? design::tonicDotRadius : design::scaleDotRadius;
        f.g.setColour (colourOf (dot.tonic ? design::colour::tonicDot : design::colour::scaleDot));
        f.g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
    }
}

bool Neck::showsFingers (const PaintFrame& f)
{
    return f.settings.markerLabels == param::fingerLabels && !f.model.showsEveryPosition() &&
           (f.model.showsVoicing() || f.model.stringsSounding());
}

juce::String Neck::labelOf (const PaintFrame& f, Position p, bool ofShape) const
{
    switch (f.settings.markerLabels)
    {
    case param::intervalLabels:
    {
        const auto& held = f.model.heldNotes(); // ascending
        const int lowest = held.empty() ? p.note : held.front();
        return juce::String::fromUTF8 (intervalLabel (p.note, lowest, f.model.chord(), f.settings.scale).c_str());
    }
    case param::fingerLabels:
        if (showsFingers (f))
        {
            // A released note of an earlier shape has no finger in this one.
            if (!ofShape)
                return {};

            const auto& numbers = f.model.fingering().numbers;
            return (size_t)p.string < numbers.size() && numbers[(size_t)p.string] >= 0
                       ? juce::String (numbers[(size_t)p.string])
                       : juce::String();
        }
        break; // every position, no one hand: the notes' names
    default:
        break;
    }

    return f.noteName (p.note);
}

/** A finger laid across strings: one bar from its first string to its last at its fret, under the markers. */
void Neck::barres (const PaintFrame& f) const
{
    if (!showsFingers (f))
        return;

    const auto& view = f.settings.view;
    const float r = view.markerRadius();
    const float halfWidth = r * design::barreWidthInRadii / 2.0f;

    for (const auto& barre : f.model.fingering().barres)
    {
        const float x = view.noteX (barre.fret);

        if (design::outsideView (x))
            continue;

        const float top = design::stringY (barre.toString, f.strings()) - r;
        const float bottom = design::stringY (barre.fromString, f.strings()) + r;
        const juce::Rectangle<float> bar (x - halfWidth, top, 2.0f * halfWidth, bottom - top);
        f.g.setColour (colourOf (design::colour::barre));
        f.g.fillRoundedRectangle (bar, halfWidth);
        f.g.setColour (amber);
        f.g.drawRoundedRectangle (bar, halfWidth, 1.7f);
    }
}

void Neck::markerAt (const PaintFrame& f, float x, int string, const juce::String& label, float level, bool labelAlways,
                     bool outsideScale) const
{
    const auto& view = f.settings.view;
    auto& g = f.g;
    const float y = design::stringY (string, f.strings());
    const float r = view.markerRadius();

    // Four translucent discs pile up into a glow that is densest next to the marker.
    for (const float d : { 12.0f, 9.0f, 6.0f, 3.0f })
    {
        g.setColour (amber.withAlpha (level * 0.025f));
        g.fillEllipse (x - r - d, y - r - d, 2.0f * (r + d), 2.0f * (r + d));
    }

    g.setColour (colourOf (design::colour::markerBody).withAlpha (level * 0.95f));
    g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
    g.setColour ((outsideScale ? colourOf (design::colour::outsideScale) : amber).withAlpha (level));
    g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, 1.7f);

    if (f.settings.labels || labelAlways)
        text (g, label, x - r - 5.0f, y - 11.0f, 2.0f * r + 10.0f, 22.0f, view.showsAll() ? 10.0f : 13.0f,
              cream.withAlpha (level), centred);
}

namespace
{
/** What a marker of the pass says beside its spot: drawn once all are known, so that markers
    on one spot are drawn once. */
struct Mark
{
    juce::String label;
    bool labelAlways = false;
    std::string bend; // the bend label of a string channel's bent note
    bool outsideScale = false;
};
} // namespace

void Neck::markers (const PaintFrame& f) const
{
    const auto& model = f.model;
    const auto& view = f.settings.view;
    std::vector<design::MarkerSpot> spots;
    std::vector<Mark> marks; // beside spots, one for each

    const auto outside = [&f] (int note) { return f.settings.scale && !inScale (note, *f.settings.scale); };
    const auto mark = [&] (float x, int string, const juce::String& label, float level, bool labelAlways = false,
                           std::string bend = {}, bool outsideScale = false)
    {
        if (level > 0.0f && !design::outsideView (x))
        {
            spots.push_back ({ string, x, level });
            marks.push_back ({ label, labelAlways, std::move (bend), outsideScale });
        }
    };
    const auto position = [&] (Position p, float level, bool ofShape = false)
    { mark (view.noteX (p.fret), p.string, labelOf (f, p, ofShape), level, false, {}, outside (p.note)); };

    // Without a voicing to show, every pitch is drawn at every place, fading ones included.
    if (model.showsEveryPosition())
    {
        const auto sounding = f.settings.sounding();

        for (int n = 0; n < numNotes; ++n)
        {
            const float level = model.keyLevelOf (n, f.now);

            if (level <= 0.0f)
                continue;

            for (const auto& p : positions (n, sounding))
                if (isFretAbove (view.capo, p.fret))
                    position (p, level);
        }
    }
    else
    {
        for (const auto& trail : model.trails())
            position (trail.position, design::fadeLevel (f.now, trail.releasedAt));

        for (const auto& p : model.shown())
            position (p, 1.0f, true);
    }

    // The string channels' notes where they were played, moved by their bends, over any keyboard input.
    for (int s = 0; s < f.strings(); ++s)
    {
        const auto p = model.playedString (s, f.now);

        if (p.note < 0 || p.level <= 0.0f)
            continue;

        // A fret off the neck is marked at the end of its string with its number.
        if (!isFretAbove (view.capo, p.fret))
            mark (view.endOfString (p.fret), s, juce::String (p.fret), p.level, true);
        else
            mark (design::bentPlace (view, p.fret, p.bend).x, s, labelOf (f, { s, p.fret, p.note }, true), p.level,
                  false, strings::bendLabel (p.bend), outside (p.note));
    }

    for (const size_t i : design::drawnOnce (spots))
    {
        const auto& spot = spots[i];
        const Mark& m = marks[i];
        markerAt (f, spot.x, spot.string, m.label, spot.level, m.labelAlways, m.outsideScale);

        if (!m.bend.empty())
        {
            const auto place = design::bendLabelPlace (view, spot.x, design::stringY (spot.string, f.strings()));
            text (f.g, juce::String::fromUTF8 (m.bend.c_str()), place.box.x, place.box.y, place.box.w, place.box.h, 11,
                  amber.withAlpha (spot.level), place.fromRight ? centredRight : centredLeft);
        }
    }
}

void Neck::mutedStrings (const PaintFrame& f) const
{
    const bool played = f.model.stringsSounding();

    if (!played && !f.model.showsVoicing())
        return;

    const auto& frets = played ? f.model.playedFrets() : f.model.shape().frets;

    for (int s = 0; s < (int)frets.size(); ++s)
        if (frets[(size_t)s] < 0)
            text (f.g, "x", f.settings.view.fretX (0) - 12.0f, design::stringY (s, f.strings()) - 14.0f, 24, 28, 20,
                  stone, centred);
}

void Neck::tablature (const PaintFrame& f) const
{
    juce::String s = "Play a note or chord";

    // The string channels win over held keys, and the prompt stays only when neither has a note.
    // Held keys without a voicing get a sentence, as there is no single tab to write.
    if (f.model.stringsSounding())
        s = juce::String (Shape{ f.model.playedFrets() }.tab());
    else if (!f.model.heldNotes().empty())
        s = f.model.showsVoicing() ? juce::String (f.model.shape().tab()) : juce::String ("Every matching exact pitch");

    text (f.g, s, 32, 536, 350, 29, 14, cream, centredLeft);
}

void Neck::visibility (const PaintFrame& f) const
{
    const auto& caption = design::control::outsideCaption;

    if (const int outside = f.model.outsideOf (f.settings.view); outside > 0)
        text (f.g, outsideCaption (outside), caption.x, caption.y, caption.w, caption.h, 11, amber, centredRight);
    else if (f.model.stringMode())
        text (f.g, stringModeCaption (f.model.stringBase(), f.strings()), caption.x, caption.y, caption.w, caption.h,
              11, teal, centredRight);
    else
        text (f.g, "Solid = held   /   Fading = released", caption.x, caption.y, caption.w, caption.h, 11, stone,
              centredRight);
}

/** Where the shown notes lie past the frets in view: a mark beside the board on each of
    their strings, at the end they lie beyond. */
void Neck::offViewMarks (const PaintFrame& f) const
{
    const auto& view = f.settings.view;
    std::array<bool, maxStrings> below{}, beyond{}; // one mark per string and end

    const auto mark = [&] (int string, int fret)
    {
        // An open string lies on the neck only with a capo on.
        const int onNeck = view.onNeck (fret);

        if (fret >= 0 && onNeck > 0 && onNeck <= highestFret && design::outsideView (view.fretX (onNeck)))
            (onNeck < view.first ? below : beyond)[(size_t)string] = true;
    };

    for (const auto& p : f.model.shown())
        mark (p.string, p.fret);

    for (int s = 0; s < (int)f.model.playedFrets().size(); ++s) // the strings as the string channels play them
        mark (s, f.model.playedFrets()[(size_t)s]);

    f.g.setColour (amber);

    for (int s = 0; s < f.strings(); ++s)
    {
        const float y = design::stringY (s, f.strings());

        for (const bool high : { false, true })
        {
            if (!(high ? beyond : below)[(size_t)s])
                continue;

            // Unmirrored, the high frets lie to the right.
            const float base =
                high ? design::board.right() + design::offViewMarkGap : design::board.x - design::offViewMarkGap;
            const float tip = high ? base + design::offViewMarkLength : base - design::offViewMarkLength;
            juce::Path arrow;
            arrow.addTriangle (view.mirror (base), y - design::offViewMarkHalfHeight, view.mirror (base),
                               y + design::offViewMarkHalfHeight, view.mirror (tip), y);
            f.g.fillPath (arrow);
        }
    }
}

} // namespace fretlumen
