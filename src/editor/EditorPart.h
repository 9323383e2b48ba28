#pragma once

// What the parts of the editor share: the interface through which a part asks the
// editor for something, the map from the design space to the window's pixels, and
// what one paint pass reads. Each part (header, controls panel, information lines,
// neck, keyboard strip, note input) owns a region of the picture: its layout, its
// painting and its hit tests. Message thread only.

#include "core/Design.h"
#include "core/Input.h"
#include "core/Instruments.h"
#include "core/KeySpelling.h"
#include "core/MusicTheory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class FretlumenProcessor;

namespace fretlumen
{
class DisplayModel;

/** What a paint pass reads of the parameters, read once so that a host changing them
    meanwhile cannot mix two settings in one picture. */
struct PaintSettings
{
    design::NeckView view; // with the capo
    Tuning tuning{};       // the open strings, without the capo
    int middleC = 4;
    bool flats = false, labels = true;
    Instrument instrument = Instrument::guitar;
    int markerLabels = 0;         // param::noteNameLabels, intervalLabels or fingerLabels
    std::optional<Scale> scale{}; // the key's scale on the neck, which spells the names too

    /** The open strings as they sound with the capo on: the notes' frets count from it. */
    Tuning sounding() const { return capoed (tuning, view.capo); }

    bool operator== (const PaintSettings& o) const
    {
        return view == o.view && tuning == o.tuning && middleC == o.middleC && flats == o.flats && labels == o.labels &&
               instrument == o.instrument && markerLabels == o.markerLabels && scale == o.scale;
    }
    bool operator!= (const PaintSettings& o) const { return !(*this == o); }
};

//==============================================================================
/** The design space (1120 x 760 units) in a window of any size: the whole design,
    scaled by the smaller of width / 1120 and height / 760 and centred, so that a window
    of other proportions shows a margin beside or above and below it. The design's area
    in the window is whole pixels, so its edges stay sharp. */
class DesignSpace final
{
public:
    DesignSpace (int widthInPixels, int heightInPixels);

    /** A design rectangle in whole pixels, as a control is placed. */
    juce::Rectangle<int> place (design::Rect r) const;
    /** The smallest pixel rectangle that holds a design rectangle, and one pixel more
        all round, so that antialiased edges are covered too. */
    juce::Rectangle<int> cover (design::Rect r) const;
    /** A point of the window in design units (outside the design in the margins). */
    juce::Point<float> toDesign (juce::Point<float> pixel) const;
    /** Design units to pixels, for painting. */
    juce::AffineTransform transform() const;
    /** How many pixels a design unit is, for the controls' text. */
    float textScale() const { return scale; }

private:
    float scale;
    juce::Rectangle<int> designArea;
};

//==============================================================================
/** Which regions a paint pass draws: those of the cached backdrop, those of the live
    layer over it, or every region in paint order (what the two layers must equal). */
enum class Layer
{
    backdrop,
    live,
    every
};

/** Everything one paint pass reads, gathered once: the parts paint from this alone. */
struct PaintFrame
{
    juce::Graphics& g;
    const DisplayModel& model;
    const PaintSettings& settings;
    double now = 0.0;
    bool lit = false;           // the MIDI activity light
    const juce::String& notice; // what the held line says instead of the notes, when not empty
    input::KeyRange strip;      // the notes the keyboard strip shows
    int typingOctave = 60;      // the note of the typing row's first key

    /** A note's name and octave, spelt in the key when one is set, else as Sharps/Flats says. */
    juce::String noteName (int note) const
    {
        return juce::String (fretlumen::noteName (note, settings.middleC, settings.scale, settings.flats));
    }

    /** A pitch class's name, spelt as noteName spells it. */
    juce::String pitchName (int note) const
    {
        return juce::String (fretlumen::pitchName (note, settings.scale, settings.flats));
    }

    /** The neck's strings: as many as the tuning has. */
    int strings() const { return (int)settings.tuning.size(); }
};

/** One painted region of a part, in the layer it belongs to. */
template <typename Part> struct Region
{
    Layer layer;
    void (Part::*paint) (const PaintFrame&) const;
};

/** Paints a part's regions of the pass's layer, in the order the list gives. */
template <typename Part, size_t count>
void paintRegions (const Part& part, const Region<Part> (&regions)[count], const PaintFrame& frame, Layer pass)
{
    for (const auto& region : regions)
        if (pass == Layer::every || region.layer == pass)
            (part.*region.paint) (frame);
}

//==============================================================================
/** A part of the editor: paints its regions and places its controls. */
class EditorPart
{
public:
    virtual ~EditorPart() = default;

    /** Paints this part's regions of the pass, in their paint order. */
    virtual void paint (const PaintFrame&, Layer pass) const = 0;
    /** Places this part's child components for the window's size. */
    virtual void layOut (const DesignSpace&) {}
};

/** What the parts may ask of the editor; the editor is the one that implements it. */
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    virtual FretlumenProcessor& processor() = 0;
    virtual const DisplayModel& model() const = 0;
    /** The clock that stamps releases, on which fades and the activity light are measured. */
    virtual double now() const = 0;
    /** The neck view as the parameters set it now. */
    virtual design::NeckView neckView() const = 0;

    /** Runs a refresh pass at once, after a change made in the editor. */
    virtual void refreshNow() = 0;
    virtual void selectShape (int step) = 0;
    /** Empties every displayed note at once (the CLEAR button). */
    virtual void clearNotes() = 0;
    /** The voicings shown so far as text tablature, or as a MusicXML score; forgetting them. */
    virtual juce::String playedTab() const = 0;
    virtual juce::String playedMusicXml() const = 0;
    virtual void clearPlayedTab() = 0;
    /** The window took a click: typing plays on from here. */
    virtual void takeKeyboardFocus() = 0;
};

} // namespace fretlumen
